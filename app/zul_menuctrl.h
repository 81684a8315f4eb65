#pragma once

#include <QIcon>
#include <QObject>
#include <QUrl>

#include <memory>

class QTemporaryDir;
class QWidget;

// The application's Help menu: shows the user guide in the web browser, and the About box.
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
    // The guide beside the program in the build tree (resources/guide.html), else the
    // installed one (PREFIX/share/doc/zorvi/guide.html), else a copy of the one built into
    // the program.
    QUrl guideUrl();
    // The guide a program in programDir finds on disk, or an empty path.
    static QString guideBeside(const QString &programDir);
    // Help ▸ About: shows the About box over window, at once; ffmpeg's version follows.
    void about(QWidget *window);

    // The application's icon, built into the program.
    static QIcon applicationIcon();

private:
    std::unique_ptr<QTemporaryDir> m_extracted;
};
