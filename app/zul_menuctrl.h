#pragma once

#include <QObject>
#include <QUrl>

#include <memory>

class QTemporaryDir;

// The application's Help menu: shows the user guide in the web browser.
class zul_menuctrl : public QObject
{
    Q_OBJECT

public:
    explicit zul_menuctrl(QObject *parent = nullptr);
    ~zul_menuctrl() override;

    // The menu item's action: opens the guide and returns at once.
    void help();
    // Hands the guide to the desktop's browser without waiting; false when that failed
    // (which is not reported to the user).
    bool openHelpLink();
    // The guide that stands beside the program (resources/guide.html), else a copy of the
    // one built into the program.
    QUrl guideUrl();

private:
    std::unique_ptr<QTemporaryDir> m_extracted;
};
