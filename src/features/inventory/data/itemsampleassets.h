#pragma once

// Makes the sample pictures ("assets/item_samples/<id>.jpg", drawn at build time) readable through
// the resource system. Cheap after the first call.
void ensureItemSampleAssets();
