// The skinned toolkit lives in this folder.
namespace tarsel::gui {
int GuiAreaAnchor() { return 0; }
}  // namespace tarsel::gui
