#pragma once

#include <link.h>

#include <cstring>

// Whether an object whose file name holds `part` is loaded in this process.
inline bool loaded(const char *part)
{
    struct Search
    {
        const char *part;
        bool found = false;
    } search{part};
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *s = static_cast<Search *>(data);
            if (info->dlpi_name && std::strstr(info->dlpi_name, s->part))
                s->found = true;
            return 0;
        },
        &search);
    return search.found;
}
