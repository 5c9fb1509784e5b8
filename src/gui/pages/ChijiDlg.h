#pragma once
// ChijiDlg: the game preset page of gun-variant mice (mode index 1). It gives a button either a
// weapon preset (weapon, scope, amplitude, speed and colour, played by the mouse's own recoil
// compensation) or a recoil macro of the recoil library with the same weapon and colour data, and
// edits the gun value of mode index 1. The button page packs the result (keys::PackGamePreset).
#include <QImage>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/config/KeyInfo.h"
#include "core/keys/ButtonMenu.h"
#include "gui/ui/MsgDlg.h"

class QLineEdit;

namespace tarsel::gui {

class CColorBtnDlg;
class CTreeCtrlEx;

class ChijiDlg : public CSkinDialog {
    Q_OBJECT
  public:
    enum Mode { kPreset = 0, kRecoil = 1 };
    static constexpr QRect kAmplitudeRect{435, 265, 60, 20};
    static constexpr QRect kSpeedRect{580, 265, 60, 20};
    static constexpr QRect kTreeRect{430, 125, 265, 190};

    // `current`: a copy of the button's record; `gunValue`: the gun value of mode index 1 (null
    // without a device model: the page then only shows its defaults).
    ChijiDlg(QWidget* parent, const keys::KeyInfo& current, const uint8_t* gunValue);
    ~ChijiDlg() override;
    bool Init() override;

    keys::GamePreset Result() const { return m_result; }
    int GunValue() const { return m_nGun; }
    bool RecoilMode() const { return m_nMode == kRecoil; }

    CPngBtn* WeaponButton(int w) const { return m_weapons[static_cast<size_t>(w)].get(); }
    CPngBtn* ScopeSelector(int s) const { return m_scopes[static_cast<size_t>(s)].get(); }
    CPngBtn* GunRadio(int g) const { return m_guns[static_cast<size_t>(g)].get(); }
    CPngBtn* PresetTab() const { return m_presetTab.get(); }
    CPngBtn* RecoilTab() const { return m_recoilTab.get(); }
    QLineEdit* Amplitude() const { return m_amplitude; }
    QLineEdit* Speed() const { return m_speed; }
    CColorBtnDlg* Swatch() const { return m_swatch; }
    CTreeCtrlEx* Tree() const { return m_tree; }
    int Weapon() const;

  protected:
    void OnCommand(CPngBtn* sender) override;
    void PaintContent(QPainter& p) override;

  private:
    void ShowWeapon(int w);
    void SelectScope(int s);
    void ShowMode(int m);
    void SetGunRadios(int v);
    void OnEdited(QLineEdit* e, int max);
    bool TakeResult();

    keys::KeyInfo m_current;
    const uint8_t* m_pGun;
    int m_nGunAtOpen = 0;
    int m_nGun = 0;
    int m_nMode = kPreset;
    QImage m_ov;
    std::vector<keys::GamePreset> m_presets;
    keys::GamePreset m_result;
    std::array<std::unique_ptr<CPngBtn>, 7> m_weapons;
    std::array<std::unique_ptr<CPngBtn>, 3> m_scopes;
    std::array<std::unique_ptr<CPngBtn>, 2> m_guns;
    std::unique_ptr<CPngBtn> m_presetTab, m_recoilTab;
    QLineEdit* m_amplitude = nullptr;
    QLineEdit* m_speed = nullptr;
    CColorBtnDlg* m_swatch = nullptr;
    CTreeCtrlEx* m_tree = nullptr;
};

}  // namespace tarsel::gui
