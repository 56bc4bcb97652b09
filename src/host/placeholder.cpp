namespace { [[maybe_unused]] int host_placeholder; }
