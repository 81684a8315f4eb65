#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "RefusalRules.h"
#include "WindowCommands.h"

#include <array>
#include <memory>

class BatchStatus;
class ConversionQueue;
class ConverterDatabase;
class Dialogs;
class PreferencesDialog;
class FileDrop;
class FileListModel;
class MediumFile;
class ProbeQueue;
class QAction;
class QDialog;
class QLabel;
class QLineEdit;
class QMainWindow;
class QWidget;
class SleepInhibitor;
struct ControlValues;
struct ConversionJob;

namespace Ui {
class MyDocument;
class sizeWin;
} // namespace Ui

// The controller of one converter window. It owns the window (loaded from MyDocument.ui),
// the window's settings model, its file list and the two passes that run the transcoder
// (probing added files, converting the list), and carries every command of the window.
//
// It is not a widget itself: window() is the top-level widget to show. Destroying the
// controller closes that window and ends any transcoder it started.
//
// Its implementation is split by concern: winctrl_files.cpp (creation, the table, the
// command buttons), winctrl_settings.cpp (the setting controls, the size dialog, the output
// folder), winctrl_convert.cpp (adding files, converting, the argument list).
class zul_winctrl : public QObject
{
    Q_OBJECT

public:
    static inline const QString CustomSizeTitle = QStringLiteral("Custom Size");

    // Builds the settings model, the empty file list and the transcoder's path, then loads
    // the window and sets it up (awakeFromNib).
    explicit zul_winctrl(QObject *parent = nullptr);
    ~zul_winctrl() override;

    static QString windowNibName();
    // Every converter window bears the same title, whatever its document is called.
    static QString windowTitleForDocumentDisplayName(const QString &displayName);

    QMainWindow *window() const { return m_window.get(); }
    QDialog *sizeWin() const { return m_sizeWin; }
    void showWindow();

    // --- state ---
    // Read from the conversion pass, the one place that knows.
    int beRunning() const;
    int forceStop() const;
    const QString &execPath() const { return m_execPath; }
    // Also hands the program to both passes (tests point it at a stand-in).
    void setExecPath(const QString &path);
    FileListModel *datasource() const { return m_datasource.get(); }
    ConverterDatabase &database() const { return *m_database; }
    ProbeQueue *probeQueue() const { return m_probe.get(); }
    ConversionQueue *conversionQueue() const { return m_conversion.get(); }
    // The sliders' positions, written on every slider move before its action runs.
    double abr() const { return m_abr; }
    void setAbr(double value) { m_abr = value; }
    double asr() const { return m_asr; }
    void setAsr(double value) { m_asr = value; }
    double vbr() const { return m_vbr; }
    void setVbr(double value) { m_vbr = value; }
    // The dialogs this window uses; Dialogs::current() unless set (not owned).
    Dialogs &dialogs() const;
    void setDialogs(Dialogs *dialogs) { m_dialogs = dialogs; }

    // --- start-up ---
    void awakeFromNib();
    void initController();

    // --- the file list table ---
    int numberOfRowsInTableView() const;
    // The value of the entry at row for a column identifier (a MediumFile field name).
    QVariant objectValueForTableColumn(const QString &identifier, int row) const;
    void tableViewSelectionDidChange();

    // --- commands ---
    // The window's commands (Add, Remove, Clear, Run, Stop, Open Output Folder); the buttons
    // and the menus show them, so all three are usable at the same moments.
    QAction *action(Command command) const { return m_actions.at(static_cast<int>(command)); }
    CommandState commandState() const;
    // Enables every command from the passes and the list as they stand: the one place that
    // does, run whenever one of them may have changed.
    void updateCommands();
    void add();
    void remove();
    void clear();
    void run();
    void stop();
    // Edit ▸ Preferences (Ctrl+,): opens the window's one preferences dialog, without waiting.
    QAction *preferencesAction() const { return m_preferencesAction; }
    PreferencesDialog *showPreferences();
    // Pauses the conversion pass, or resumes a paused one.
    void pause();
    void browse();
    void open();

    // --- adding files ---
    // Probes paths and lists those with a duration, as the Add button does after its picker
    // (drops and the command line come in here too). Ignored during a conversion.
    // roots: for a file found in a folder the user gave, that folder.
    void addFiles(const QStringList &paths, const QHash<QString, QString> &roots = {});
    void addDatasourceItem(const QString &path, const QString &duration);

    // --- the argument list ---
    // What the setting controls show right now.
    ControlValues controlValues() const;
    // The entry's conversion built from the controls of this moment; also stores the
    // selected format and its preset. The output path names no existing file and none that
    // another run of this window claimed.
    ConversionJob organizeJob(const MediumFile &entry);
    // organizeJob() in the stored argument form.
    QStringList organizeArguments(const MediumFile &entry);
    static QString getSuffix(const QString &title);
    static QString getTrueChannelInfo(const QString &channelTitle);
    static QString FormatDateTime();

    // --- the setting controls ---
    void getSetting();
    void displayControllers(const QString &title);
    void setControllersBySetting(const QStringList &preset);
    void displayTargetFormat(const QString &title);
    void getAbr();
    void getAsr();
    void getVbr();
    void getSize();
    void acceptSize();
    void declineSize();
    static bool parseCustomeSize(const QString &text);

    // --- what the encoders will make of the controls ---
    // The refusal rules' findings for the controls as they stand.
    QList<RefusalRules::Finding> refusalFindings() const;
    // Brings the warning lines beside the controls up to date.
    void updateRefusalNotes();
    // False when the controls hold a combination the encoders refuse and the user chose not
    // to run anyway.
    bool confirmRefusedSettings();

    // --- how conversions went ---
    // Opens a read-only view of what the transcoder said while converting row (non-modal);
    // nothing when the row has nothing to show.
    QDialog *showConversionOutput(int row);
    // The files left out when they were added, with why, newest last (at most MaxProblems).
    static constexpr int MaxProblems = 50;
    const QStringList &problems() const { return m_problems; }
    QDialog *showProblems();
    // --- the desktop (winctrl_desktop.cpp): drops, the batch line, the notification ---
    FileDrop *fileDrop() const { return m_drop; }
    BatchStatus *batchStatus() const { return m_batch; }
    // What happens once the list has converted (not after a Stop); Suspend and Power off wait
    // for a countdown the user can cancel. The choice lasts as long as the window, and
    // Suspend and Power off only for one pass.
    enum class WhenDone { Nothing, Quit, Suspend, PowerOff };
    WhenDone whenDone() const;
    void setWhenDone(WhenDone choice);
    // The menu's checkable items, in WhenDone order.
    const std::array<QAction *, 4> &whenDoneActions() const { return m_whenDone; }
    void setCountdownSeconds(int seconds) { m_countdownSeconds = seconds; }
    // Keeps the machine awake while the list converts.
    SleepInhibitor *sleepInhibitor() const { return m_awake; }
    // Tells the user that dropped remote URLs were not added.
    void refuseRemote(const QStringList &urls);

signals:
    // The user closed the window; its document should go.
    void windowClosed();
    // The list has converted and the user chose to quit then.
    void quitRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadWindow();
    void createCommands();
    void connectCommands();
    void connectSettingControls();
    void connectPasses();
    void connectOutcomeViews();
    void noteProblem(const QString &path, const QString &reason);
    // After a preferences write: says once in the status bar that they cannot be saved.
    void sayIfPreferencesUnsaved();
    void connectDesktop();
    void passEnded();
    void createWhenDone();
    void actWhenDone();
    void alert(const QString &title, const QString &message);
    QWidget *alertParent() const;
    void showSlider(double position, const QString &key, QLineEdit *field);
    void createRefusalNotes();

    std::unique_ptr<ConverterDatabase> m_database;
    std::unique_ptr<FileListModel> m_datasource;
    // The folder each file waiting for its probe was found under, until its row is made.
    QHash<QString, QString> m_roots;
    QString m_execPath;
    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<Ui::MyDocument> m_ui;
    QDialog *m_sizeWin = nullptr; // a child of the window
    std::unique_ptr<Ui::sizeWin> m_sizeUi;
    std::unique_ptr<ProbeQueue> m_probe;
    std::unique_ptr<ConversionQueue> m_conversion;
    std::array<QAction *, CommandCount> m_actions{}; // children of the window
    Dialogs *m_dialogs = nullptr;
    QAction *m_preferencesAction = nullptr;    // a child of the window
    QPointer<PreferencesDialog> m_preferences; // a child of the window while open
    QStringList m_problems;
    // The lines under the setting controls: what the encoders refuse, what they change.
    QWidget *m_refusedNote = nullptr;
    QLabel *m_refusedText = nullptr;
    QWidget *m_changedNote = nullptr;
    QLabel *m_changedText = nullptr;
    FileDrop *m_drop = nullptr;            // a child of the window
    BatchStatus *m_batch = nullptr;        // a child of the window
    SleepInhibitor *m_awake = nullptr;     // a child of the window
    std::array<QAction *, 4> m_whenDone{}; // children of the window
    int m_countdownSeconds = 60;
    bool m_stoppedByUser = false;

    double m_abr = 0;
    double m_asr = 0;
    double m_vbr = 0;
};
