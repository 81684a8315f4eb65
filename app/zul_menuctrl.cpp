#include "zul_menuctrl.h"

#include "AboutBox.h"
#include "Transcoder.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// A static library's resources are only linked in when something asks for them.
static void initGuideResource()
{
    Q_INIT_RESOURCE(resources);
}

zul_menuctrl::zul_menuctrl(QObject *parent)
    : QObject(parent)
{
    initGuideResource();
}

zul_menuctrl::~zul_menuctrl() = default;

void zul_menuctrl::help()
{
    openHelpLink();
}

bool zul_menuctrl::openHelpLink()
{
    const QUrl url = guideUrl();
    if (url.isEmpty())
        return false;
    // Qt starts the browser as a detached process; nothing waits for it.
    return QDesktopServices::openUrl(url);
}

QUrl zul_menuctrl::guideUrl()
{
    if (QCoreApplication::instance()) {
        const QString guide = guideBeside(QCoreApplication::applicationDirPath());
        if (!guide.isEmpty())
            return QUrl::fromLocalFile(guide);
    }
    // A browser cannot read the program's resources: give it a copy of its own, kept for as
    // long as the program runs.
    if (!m_extracted) {
        auto dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid())
            return {};
        const QString copy = dir->filePath(QStringLiteral("guide.html"));
        if (!QFile::copy(QStringLiteral(":/zorvi/guide.html"), copy))
            return {};
        m_extracted = std::move(dir);
    }
    return QUrl::fromLocalFile(m_extracted->filePath(QStringLiteral("guide.html")));
}

QString zul_menuctrl::guideBeside(const QString &programDir)
{
    for (const QString &place : {QStringLiteral("/resources/guide.html"),
                                 QStringLiteral("/../share/doc/zorvi/guide.html")}) {
        const QFileInfo guide(programDir + place);
        if (guide.isFile())
            return guide.canonicalFilePath();
    }
    return {};
}

void zul_menuctrl::about(QWidget *window)
{
    auto *box = new AboutBox(Transcoder::locate(), Transcoder::searchDescription(), window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Modal to its own window only, and not waited for.
    box->open();
}

QIcon zul_menuctrl::applicationIcon()
{
    initGuideResource();
    return QIcon(QStringLiteral(":/zorvi/icon.svg"));
}
