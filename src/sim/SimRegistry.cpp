// Device emulators live in this folder (one per family).
namespace tarsel::sim {
int SimAreaAnchor() { return 0; }
}  // namespace tarsel::sim
