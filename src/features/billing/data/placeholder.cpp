// Keeps the module non-empty until its first source lands.
namespace { [[maybe_unused]] int features_billing_data_placeholder; }
