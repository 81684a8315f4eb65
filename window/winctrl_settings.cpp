// zul_winctrl: start-up of the controls, the format menu and the parameter controls, the
// custom size dialog and the output folder.

#include "zul_winctrl.h"

#include "ArgumentList.h"
#include "ConversionQueue.h"
#include "ConverterDatabase.h"
#include "CustomSize.h"
#include "Dialogs.h"
#include "FileListModel.h"
#include "Preferences.h"
#include "Preset.h"
#include "Settings.h"
#include "StoredControls.h"
#include "ui_MyDocument.h"
#include "ui_SizeDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString AbrKey = QStringLiteral("abr");
const QString AsrKey = QStringLiteral("asr");
const QString VbrKey = QStringLiteral("vbr");

// Where a control value stands in its table; the values come from StoredControls, which
// already replaced any the table lacks.
int positionIn(const QStringList &table, const QString &value)
{
    return qMax(0, ConverterDatabase::indexOfKey(value, table));
}

} // namespace

void zul_winctrl::connectSettingControls()
{
    // The values beside the sliders only show what the slider says: drawn on the window's
    // own background, they do not look like fields to type into.
    for (QLineEdit *value : {m_ui->txt_abr, m_ui->txt_asr, m_ui->txt_vbr}) {
        QPalette palette = value->palette();
        palette.setBrush(QPalette::Base, palette.brush(QPalette::Window));
        value->setPalette(palette);
    }
    createRefusalNotes();
    // Any control that changes, by the user or by code, may make or end a refused combination.
    for (QComboBox *box :
         {m_ui->ppbtn_setting, m_ui->ppbtn_channel, m_ui->ppbtn_fps, m_ui->ppbtn_size}) {
        connect(box, &QComboBox::currentIndexChanged, this, &zul_winctrl::updateRefusalNotes);
    }
    for (QLineEdit *field : {m_ui->txt_abr, m_ui->txt_asr, m_ui->txt_vbr})
        connect(field, &QLineEdit::textChanged, this, &zul_winctrl::updateRefusalNotes);

    // activated() only: choosing a format by code (start-up) must not retarget the list.
    connect(m_ui->ppbtn_setting, &QComboBox::activated, this, &zul_winctrl::getSetting);
    connect(m_ui->ppbtn_size, &QComboBox::activated, this, &zul_winctrl::getSize);
    // Each slider's position reaches its field before the slider's action reads it.
    connect(m_ui->sld_abr, &QSlider::valueChanged, this, [this](int value) {
        setAbr(value);
        getAbr();
    });
    connect(m_ui->sld_asr, &QSlider::valueChanged, this, [this](int value) {
        setAsr(value);
        getAsr();
    });
    connect(m_ui->sld_vbr, &QSlider::valueChanged, this, [this](int value) {
        setVbr(value);
        getVbr();
    });
    connect(m_sizeUi->btn_acceptSize, &QPushButton::clicked, this, &zul_winctrl::acceptSize);
    connect(m_sizeUi->btn_declineSize, &QPushButton::clicked, this, &zul_winctrl::declineSize);
    // Escape and the close control end the dialog the way its Cancel button does.
    connect(m_sizeWin, &QDialog::rejected, this, &zul_winctrl::declineSize);
    connect(m_sizeWin, &QDialog::finished, m_conversion.get(), &ConversionQueue::release);
}

void zul_winctrl::initController()
{
    Preferences &store = m_database->store();
    m_ui->txt_save->setText(m_database->outputFolder());
    // A "setting" that names no format (a hand-edited file) shows the default format.
    const QString title = store.value(Settings::FormatTitle);
    m_ui->ppbtn_setting->setCurrentIndex(
            ConverterDatabase::indexOfKey(title, m_database->settingArray()));
    displayControllers(title);
}

void zul_winctrl::getSetting()
{
    displayControllers(m_ui->ppbtn_setting->currentText());
    displayTargetFormat(m_ui->ppbtn_setting->currentText());
}

void zul_winctrl::displayControllers(const QString &title)
{
    setControllersBySetting(m_database->key(title));
    const bool video = ConverterDatabase::isVideoIndex(
            ConverterDatabase::indexOfKey(title, m_database->settingArray()));
    m_ui->sld_abr->setEnabled(true);
    m_ui->ppbtn_channel->setEnabled(true);
    m_ui->ppbtn_fps->setEnabled(video);
    m_ui->ppbtn_size->setEnabled(video);
    m_ui->sld_asr->setEnabled(true);
    m_ui->sld_vbr->setEnabled(video);
    // Their labels and the value beside the slider grey out with them.
    for (QWidget *label : {static_cast<QWidget *>(m_ui->lbl_fps),
                           static_cast<QWidget *>(m_ui->lbl_size),
                           static_cast<QWidget *>(m_ui->lbl_vbr),
                           static_cast<QWidget *>(m_ui->txt_vbr),
                           static_cast<QWidget *>(m_ui->lbl_vbrUnit)})
        label->setEnabled(video);
    updateRefusalNotes();
}

void zul_winctrl::setControllersBySetting(const QStringList &preset)
{
    const ConverterDatabase &db = *m_database;
    // The positions set here are shown directly; the sliders' own signals would only repeat it.
    const QSignalBlocker abrBlocker(m_ui->sld_abr);
    const QSignalBlocker asrBlocker(m_ui->sld_asr);
    const QSignalBlocker vbrBlocker(m_ui->sld_vbr);

    const Preset read = Preset::fromStored(preset);
    const ControlValues values = StoredControls::forPreset(db, read);

    const int a = positionIn(db.abr(), values.audioBitRate);
    m_ui->sld_abr->setValue(a);
    setAbr(a);
    m_ui->txt_abr->setText(db.index(a, AbrKey));

    m_ui->ppbtn_channel->setCurrentIndex(positionIn(db.channels(), values.channelTitle));

    const int s = positionIn(db.asr(), values.sampleRate);
    m_ui->sld_asr->setValue(s);
    setAsr(s);
    m_ui->txt_asr->setText(db.index(s, AsrKey));

    if (read.isVideo()) {
        const int v = positionIn(db.vbr(), values.videoBitRate);
        m_ui->sld_vbr->setValue(v);
        setVbr(v);
        m_ui->txt_vbr->setText(db.index(v, VbrKey));

        m_ui->ppbtn_fps->setCurrentIndex(positionIn(db.fps(), values.frameRate));

        // Sizes are found by title: typed custom sizes sit between the table's entries in
        // this menu, and "Custom Size" itself is never a size.
        m_ui->ppbtn_size->setCurrentIndex(qMax(1, m_ui->ppbtn_size->findText(values.frameSize)));
    } else {
        // An audio-only format: no frame rate, no size, no video bit rate.
        m_ui->ppbtn_fps->setCurrentIndex(-1);
        m_ui->ppbtn_size->setCurrentIndex(-1);
        m_ui->sld_vbr->setValue(0);
        setVbr(0);
        m_ui->txt_vbr->setText(QString());
    }
}

void zul_winctrl::displayTargetFormat(const QString &title)
{
    const QString suffix = ArgumentList::suffixOf(title);
    // During a pass the entry being converted, and those done, keep the format they had.
    const int first = beRunning() ? m_conversion->currentRow() + 1 : 0;
    for (int row = qMax(0, first); row < m_datasource->size(); ++row)
        m_datasource->setTargetFormat(row, suffix);
}

void zul_winctrl::showSlider(double position, const QString &key, QLineEdit *field)
{
    field->setText(m_database->index(static_cast<int>(position), key));
}

void zul_winctrl::getAbr()
{
    showSlider(m_abr, AbrKey, m_ui->txt_abr);
}

void zul_winctrl::getAsr()
{
    showSlider(m_asr, AsrKey, m_ui->txt_asr);
}

void zul_winctrl::getVbr()
{
    showSlider(m_vbr, VbrKey, m_ui->txt_vbr);
}

void zul_winctrl::getSize()
{
    if (m_ui->ppbtn_size->currentText() != CustomSizeTitle)
        return;
    m_sizeUi->txt_customeSize->clear();
    m_sizeUi->txt_customeSize->setFocus();
    // Modal to this window; accept or decline ends it. A pass under way keeps converting the
    // entry it has, but the next one waits for the size the dialog leaves selected.
    m_conversion->hold();
    m_sizeWin->open();
}

void zul_winctrl::acceptSize()
{
    const QString text = m_sizeUi->txt_customeSize->text();
    if (parseCustomeSize(text)) {
        m_ui->ppbtn_size->insertItem(1, text);
        m_ui->ppbtn_size->setCurrentIndex(1);
        m_sizeUi->txt_customeSize->clear();
        m_sizeWin->accept();
        return;
    }
    alert(QStringLiteral("Wrong!"),
          QStringLiteral("Invalid Size! Please type into a correct size!"));
    m_ui->ppbtn_size->setCurrentIndex(1);
    m_sizeUi->txt_customeSize->clear();
}

void zul_winctrl::declineSize()
{
    m_sizeUi->txt_customeSize->clear();
    m_ui->ppbtn_size->setCurrentIndex(1);
    // Reached again through rejected() when the dialog closes; by then it is hidden.
    if (m_sizeWin->isVisible())
        m_sizeWin->reject();
}

bool zul_winctrl::parseCustomeSize(const QString &text)
{
    return CustomSize::isAcceptable(text);
}

void zul_winctrl::browse()
{
    QString folder = dialogs().chooseFolder(m_window.get());
    if (folder.isEmpty())
        return;
    // Output names are appended straight to the folder text: exactly one "/" at its end.
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    folder += QLatin1Char('/');
    m_ui->txt_save->setText(folder);
    m_database->store().setValue(Settings::OutputFolder, folder);
    sayIfPreferencesUnsaved();
}

void zul_winctrl::createRefusalNotes()
{
    const auto makeNote = [this](const char *name, QStyle::StandardPixmap iconKind, QLabel **text) {
        auto *note = new QWidget(m_ui->centralwidget);
        note->setObjectName(QLatin1String(name));
        auto *row = new QHBoxLayout(note);
        row->setContentsMargins(0, 0, 0, 0);
        auto *icon = new QLabel(note);
        icon->setObjectName(QLatin1String(name) + QStringLiteral("Icon"));
        const int extent = note->style()->pixelMetric(QStyle::PM_SmallIconSize);
        icon->setPixmap(note->style()->standardIcon(iconKind).pixmap(extent, extent));
        icon->setAlignment(Qt::AlignTop);
        *text = new QLabel(note);
        (*text)->setObjectName(QLatin1String(name) + QStringLiteral("Text"));
        (*text)->setWordWrap(true);
        (*text)->setTextFormat(Qt::PlainText);
        (*text)->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(icon);
        row->addWidget(*text, 1);
        note->hide();
        // Right under the audio and video controls the notes speak about.
        m_ui->centralLayout->addWidget(note);
        return note;
    };
    m_refusedNote = makeNote("note_refused", QStyle::SP_MessageBoxWarning, &m_refusedText);
    m_changedNote = makeNote("note_changed", QStyle::SP_MessageBoxInformation, &m_changedText);
}

QList<RefusalRules::Finding> zul_winctrl::refusalFindings() const
{
    const ControlValues values = controlValues();
    // The codecs are those the argument list will take: the window's preset snapshot.
    return RefusalRules::check(values, m_database->key(values.formatTitle));
}

void zul_winctrl::updateRefusalNotes()
{
    if (!m_refusedNote)
        return;
    const QList<RefusalRules::Finding> findings = refusalFindings();
    const QString refused = RefusalRules::messages(findings, RefusalRules::Severity::Refused);
    const QString changed = RefusalRules::messages(findings, RefusalRules::Severity::Changed);
    m_refusedText->setText(refused);
    m_refusedNote->setVisible(!refused.isEmpty());
    m_changedText->setText(changed);
    m_changedNote->setVisible(!changed.isEmpty());
}

bool zul_winctrl::confirmRefusedSettings()
{
    const QList<RefusalRules::Finding> findings = refusalFindings();
    if (!RefusalRules::anyRefused(findings))
        return true;
    const QString message
            = QStringLiteral("ffmpeg will refuse these settings, so every file of the list "
                             "would fail:\n\n")
              + RefusalRules::messages(findings, RefusalRules::Severity::Refused);
    return dialogs().confirm(m_window.get(),
                             QStringLiteral("Settings ffmpeg refuses"),
                             message,
                             QStringLiteral("Run anyway"),
                             QStringLiteral("Cancel"));
}

void zul_winctrl::open()
{
    dialogs().openExternally(m_ui->txt_save->text());
}
