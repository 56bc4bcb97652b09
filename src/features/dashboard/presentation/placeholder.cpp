// Keeps the module non-empty until its first source lands.
namespace { [[maybe_unused]] int features_dashboard_presentation_placeholder; }
