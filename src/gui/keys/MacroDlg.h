#pragma once
// CMacroDlg: the macro page. The library tree on the left, the entry list of the selected macro
// on the right, and its settings (automatic delays, loop mode, repeat count). Keys are recorded by
// physical position while the record button is down; entries are inserted and edited by menu.
#include <array>
#include <memory>

#include "core/keys/MacroEntries.h"
#include "gui/keys/LibraryPage.h"

class QKeyEvent;
class QLineEdit;

namespace tarsel::gui {

class CPngBtn;

class CMacroDlg : public CLibraryPage {
    Q_OBJECT
  public:
    explicit CMacroDlg(QWidget* parent);
    ~CMacroDlg() override;

    bool Recording() const { return m_bRecording; }
    // A key message while recording (the main window routes every key here then).
    void RecordKey(const QKeyEvent& e);
    void ToggleRecord();
    // Inserts by insert code (0xF0..0xF7, 0xF9, 0xFA, 0xFB) after the selected entry.
    void Insert(int code);
    void EditEntry();
    void DeleteEntry();
    // Opens the insert button's menu (insert codes only), or the entry menu at `globalPos`.
    void OpenInsertMenu();
    void OpenEntryMenu(QTreeWidgetItem* item, QPoint globalPos);
    void OnMenuChoice(uint32_t id, bool fromInsertButton) override;
    // Writes the controls and (when the events changed) the entry list into the selected record.
    void StoreMacro();
    void SaveClicked();

    const keys::MacroEntries& Entries() const { return m_entries; }
    CPngBtn* RecordButton() const { return m_record.get(); }
    CPngBtn* AutoDelayBox() const { return m_auto.get(); }
    CPngBtn* InsertButton() const { return m_insert.get(); }
    CPngBtn* SaveButton() const { return m_save.get(); }
    // The operation buttons (with MacOperBtn): new macro, delete macro, edit entry, delete entry.
    enum OperButton { kOperNewMacro, kOperDeleteMacro, kOperEditEntry, kOperDeleteEntry, kOperButtons };
    CPngBtn* OperationButton(OperButton b) const { return m_oper[b].get(); }
    // The insert items of the menu: (text key, insert code) as configured.
    static std::vector<std::pair<const char*, int>> InsertItems();

  protected:
    bool Refused() override;
    void ShowSelectedMacro() override;
    void ClearEntries() override;
    void MarkChanged(uint32_t bits) override;
    void OnCommand(QObject* sender) override;
    void paintEvent(QPaintEvent*) override;
    void hideEvent(QHideEvent*) override;

  private:
    void MakeOperationButtons();
    void RebuildList(int select);
    int SelectedEntry() const;
    keys::MacroWriteLimits Limits() const;

    keys::MacroEntries m_entries;
    keys::MacroRecorder m_recorder;
    bool m_bRecording = false;
    std::unique_ptr<CPngBtn> m_record, m_auto, m_insert, m_save;
    std::array<std::unique_ptr<CPngBtn>, kOperButtons> m_oper;
};

// Text and picture of an entry line.
QString EntryText(const keys::MacroEntry& e);
QString EntryPicture(keys::EntryKind kind);

}  // namespace tarsel::gui
