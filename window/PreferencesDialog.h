#pragma once

#include <QDialog>

class Preferences;
class QFormLayout;
class QSpinBox;

// Edit ▸ Preferences: the choices that shape how a conversion pass runs rather than what it
// makes. Each control writes its key as soon as it changes (no Apply step, as on the Linux
// desktops); a pass reads them when it starts.
class PreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    PreferencesDialog(Preferences &store, QWidget *parent = nullptr);

    QSpinBox *filesAtOnce() const { return m_filesAtOnce; }
    // Where further choices go, one labelled row each.
    QFormLayout *form() const { return m_form; }

private:
    Preferences &m_store;
    QFormLayout *m_form;
    QSpinBox *m_filesAtOnce;
};
