// Keeps the module non-empty until its first source lands.
namespace { [[maybe_unused]] int core_l10n_placeholder; }
