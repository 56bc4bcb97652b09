#pragma once

// Keeps local-time conversions from re-reading the system's zone. While TZ is unset, the C library
// checks /etc/localtime again (a stat) on every local-time conversion that Qt makes, which is one
// per date-time a query reads. Naming that same file in TZ (":/etc/localtime", which the C library
// and Qt both take for the system's zone) makes it read the zone once: every date-time converts
// exactly as before. When the file changes (the computer moved to another zone), the zone is read
// again.
namespace LocalZone {
// Once per process; does nothing when TZ names a zone already.
void pin();
// Makes the next conversion read the system's zone again.
void reread();
} // namespace LocalZone
