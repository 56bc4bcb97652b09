#pragma once

#include "core/state/openwork.h"

class ProviderContainer;

// The register's unsaved work as the holders in the container have it: nothing for a holder not made
// yet (reading one would open the database).
OpenWork openWorkOf(ProviderContainer &c);
// Fills the open-work source that the areas below the register read (a restore's question) from the
// register's holders, and lets them drop that work.
void installOpenWorkSource(ProviderContainer &c);
