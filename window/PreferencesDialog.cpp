/*
 * Builds a small dialog whose one control writes the files-at-once setting to the store on every
 * change. A Close button rejects the dialog.
 */
#include "PreferencesDialog.h"

#include "Preferences.h"
#include "Settings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

PreferencesDialog::PreferencesDialog(Preferences &store, QWidget *parent)
    : QDialog(parent)
    , m_store(store)
    , m_form(new QFormLayout)
    , m_filesAtOnce(new QSpinBox(this))
{
    setObjectName(QStringLiteral("dlg_preferences"));
    setWindowTitle(tr("Preferences"));

    m_filesAtOnce->setObjectName(QStringLiteral("spn_filesAtOnce"));
    // Zero is the lowest value and shows the special text instead of a number, so choosing "One
    // per core" stores 0.
    m_filesAtOnce->setRange(0, Settings::MaxFilesAtOnce);
    m_filesAtOnce->setSpecialValueText(tr("One per core"));
    m_filesAtOnce->setValue(store.value(Settings::FilesAtOnce));
    m_filesAtOnce->setToolTip(tr("How many files are converted at the same time"));
    // The connection is made after setValue above, so loading the stored value does not write it
    // straight back.
    connect(m_filesAtOnce, &QSpinBox::valueChanged, this, [this](int count) {
        m_store.setValue(Settings::FilesAtOnce, count);
    });
    m_form->addRow(tr("Convert at once:"), m_filesAtOnce);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName(QStringLiteral("buttons_preferences"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    layout->addWidget(buttons);
}
