#pragma once
// CBulletDlg: the recoil page. The library of recoil macros ("BMac", .mcb), the entry list of the
// selected pattern (movements, delays, clicks, presses, releases) with inline fields for the
// selected entry, a fire button, the insert menu and the loop settings. Sealed patterns show one
// line and take no change.
#include <array>
#include <memory>

#include "core/keys/MacroEntries.h"
#include "gui/keys/LibraryPage.h"

namespace tarsel::gui {

class CBulletDlg : public CLibraryPage {
    Q_OBJECT
  public:
    explicit CBulletDlg(QWidget* parent);
    ~CBulletDlg() override;

    // Hands the new-pattern dialog to tests: it runs `fill` on the dialog instead of showing it;
    // `fill` returns whether OK was chosen.
    std::function<bool(class CNewBulletDlg&)> runNewPattern;

    void NewMacro() override;
    void Insert(int code);
    void InsertFire();
    void DeleteEntry();
    void OpenInsertMenu();
    void OpenEntryMenu(QTreeWidgetItem* item, QPoint globalPos);
    void OnMenuChoice(uint32_t id, bool fromInsertButton) override;
    // Takes the text of inline field `i` (0: X, delay or hold; 1: Y) into the selected entry.
    void OnFieldEdited(int i);
    // Opens the values of entry `item` in the query dialog (a double click on it) and takes them.
    void EditEntry(QTreeWidgetItem* item);

    const keys::RecoilEntries& Entries() const { return m_entries; }
    CPngBtn* FireButton() const { return m_fire.get(); }
    CPngBtn* InsertButton() const { return m_insert.get(); }
    CPngBtn* NewButton() const { return m_new.get(); }
    QLineEdit* Field(int i) const { return m_fields[static_cast<size_t>(i)]; }

  protected:
    void ShowSelectedMacro() override;
    void ClearEntries() override;
    void MarkChanged(uint32_t bits) override;
    uint32_t MenuBits(QTreeWidgetItem* item) const override;
    bool SettingsLocked() const override;
    void OnCommand(QObject* sender) override;
    void paintEvent(QPaintEvent*) override;
    void hideEvent(QHideEvent*) override;

  private:
    static std::array<int, 2> EntryValues(const keys::RecoilEntry& e);
    void RebuildList(int select);
    void ShowFields();
    int SelectedEntry() const;
    void InsertEntries(const keys::RecoilEntries& lines);
    keys::MacroWriteLimits Limits() const;

    keys::RecoilEntries m_entries;
    std::unique_ptr<CPngBtn> m_new, m_fire, m_insert;
    std::array<QLineEdit*, 2> m_fields{};
    QString m_fieldHeads[2];
};

QString RecoilEntryText(const keys::RecoilEntry& e, uint8_t fireCode);

}  // namespace tarsel::gui
