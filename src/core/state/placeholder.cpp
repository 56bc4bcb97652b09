// Keeps the module non-empty until its first source lands.
namespace { [[maybe_unused]] int core_state_placeholder; }
