/*
 * Writes a form's placement to the registry and reads it back. Both directions start from the
 * window's current placement and build the key path the same way, so a form must keep its name to
 * find its values again. Sizes pass through 96-DPI units on the way out and in.
 */
#include "components/WindowState.h"

#include "gui/Dpi.h"
#include "gui/Registry.h"

namespace {

// The form's name without its three-letter type prefix: "frmMain" keeps "Main".
std::string PlacementPath(const std::string& Key, const TForm& Form) {
  const std::string& Name = Form.Name();
  // A name of three characters or fewer leaves nothing after the backslash.
  return Key + "\\" + (Name.size() > 3 ? Name.substr(3, 255) : std::string());
}

WINDOWPLACEMENT PlacementOf(HWND Window) {
  WINDOWPLACEMENT Placement{};
  // GetWindowPlacement needs the structure's length set beforehand.
  Placement.length = sizeof(Placement);
  GetWindowPlacement(Window, &Placement);
  return Placement;
}

}  // namespace

bool SaveWindowState(const std::string& Key, const TForm& Form) {
  if (!Form.Handle()) return false;
  auto Registry = TRegistryKey::CreateCurrentUser(PlacementPath(Key, Form));
  if (!Registry) return false;
  const WINDOWPLACEMENT Placement = PlacementOf(Form.Handle());
  const RECT& Normal = Placement.rcNormalPosition;
  // In this order, and no further than the first value that fails.
  const int Dpi = WindowDpi(Form.Handle());
  // A failure part way leaves the earlier values written.
  return Registry->WriteInteger("Left", Normal.left) && Registry->WriteInteger("Top", Normal.top) &&
         Registry->WriteInteger("Width", UnscaledFrom(Normal.right - Normal.left, Dpi)) &&
         Registry->WriteInteger("Height", UnscaledFrom(Normal.bottom - Normal.top, Dpi)) &&
         Registry->WriteInteger("Window state", static_cast<int32_t>(Placement.showCmd));
}

bool RestoreWindowState(const std::string& Key, const TForm& Form) {
  if (!Form.Handle()) return false;
  const auto Registry = TRegistryKey::OpenCurrentUser(PlacementPath(Key, Form));
  // No key is the normal first run, not a failure.
  if (!Registry) return true;
  WINDOWPLACEMENT Placement = PlacementOf(Form.Handle());
  RECT& Normal = Placement.rcNormalPosition;
  const LONG Left = Registry->ReadInteger("Left").value_or(Normal.left);
  const LONG Top = Registry->ReadInteger("Top").value_or(Normal.top);
  // The size in 96-DPI units, so that it comes back the same at any DPI.
  const int Dpi = WindowDpi(Form.Handle());
  // A width of 1200 pixels saved at 144 DPI is stored as 800 and comes back as 1600 at 192 DPI.
  // The fallback is already in pixels and is not scaled.
  const auto Size = [&](const char* Name, LONG Current) {
    const auto Units = Registry->ReadInteger(Name);
    return Units ? ScaledTo(*Units, Dpi) : Current;
  };
  const LONG Width = Size("Width", Normal.right - Normal.left);
  const LONG Height = Size("Height", Normal.bottom - Normal.top);
  // The right and bottom edges follow from the restored corner, so a stored position moves the
  // window without resizing it.
  Normal = {Left, Top, Left + Width, Top + Height};
  Placement.showCmd = static_cast<UINT>(Registry->ReadInteger("Window state").value_or(Placement.showCmd));
  SetWindowPlacement(Form.Handle(), &Placement);
  return true;
}
