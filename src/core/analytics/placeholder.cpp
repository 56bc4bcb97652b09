// Keeps the module non-empty until its first source lands.
namespace { [[maybe_unused]] int core_analytics_placeholder; }
