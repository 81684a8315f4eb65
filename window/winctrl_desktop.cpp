// zul_winctrl: what the window does as a desktop citizen: files dropped on it, the status
// line of the whole batch, and a notification when a pass ends while the user looks away.

#include "zul_winctrl.h"

#include "BatchStatus.h"
#include "ConversionQueue.h"
#include "DesktopNotifier.h"
#include "Dialogs.h"
#include "FileDrop.h"
#include "FileListModel.h"
#include "Logind.h"

#include <QAction>
#include <QActionGroup>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>

void zul_winctrl::connectDesktop()
{
    // The whole window takes the drop: the text fields would otherwise swallow a file's URL
    // as text.
    const QList<QLineEdit *> fields = m_window->findChildren<QLineEdit *>();
    for (QLineEdit *field : fields)
        field->setAcceptDrops(false);
    m_drop = new FileDrop(
            m_window.get(), [this] { return !m_conversion->isRunning(); }, m_window.get());
    m_drop->setObjectName(QStringLiteral("fileDrop"));
    connect(m_drop, &FileDrop::filesDropped, this, &zul_winctrl::addFiles);
    // The alert waits until the drop is over: the file manager is still waiting for its answer.
    connect(m_drop,
            &FileDrop::remoteRefused,
            this,
            &zul_winctrl::refuseRemote,
            Qt::QueuedConnection);

    m_batch = new BatchStatus(m_window.get(), m_datasource.get(), m_conversion.get());
    m_batch->setObjectName(QStringLiteral("batchStatus"));
    connect(m_batch, &BatchStatus::passSummarized, this, [this](const QString &summary) {
        if (!m_window->isActiveWindow())
            DesktopNotifier::notify(tr("Conversion finished"), summary);
    });

    // The desktop may not suspend the machine in the middle of a batch of hours: the lock is
    // held while files convert, and let go while paused and when the pass ends.
    m_awake = new SleepInhibitor(m_window.get());
    m_awake->setObjectName(QStringLiteral("sleepInhibitor"));
    const auto keepAwake = [this] {
        if (m_conversion->isRunning() && !m_conversion->isPaused())
            m_awake->hold(QStringLiteral("Converting %1 files").arg(m_conversion->entryCount()));
        else
            m_awake->release();
    };
    connect(m_conversion.get(), &ConversionQueue::entryStarted, m_awake, [this, keepAwake] {
        if (!m_awake->isWanted())
            keepAwake();
    });
    connect(m_conversion.get(), &ConversionQueue::pausedChanged, m_awake, keepAwake);
    connect(m_conversion.get(), &ConversionQueue::passEnded, m_awake, keepAwake);
    createWhenDone();
}

void zul_winctrl::createWhenDone()
{
    auto *group = new QActionGroup(m_window.get());
    const std::array<std::pair<const char *, QString>, 4> items{{
            {"action_whenDoneNothing", tr("Do &Nothing")},
            {"action_whenDoneQuit", tr("&Quit Zorvi")},
            {"action_whenDoneSuspend", tr("&Suspend")},
            {"action_whenDonePowerOff", tr("&Power Off")},
    }};
    for (size_t i = 0; i < items.size(); ++i) {
        auto *action = new QAction(items[i].second, group);
        action->setObjectName(QLatin1String(items[i].first));
        action->setCheckable(true);
        m_whenDone[i] = action;
    }
    m_whenDone[0]->setChecked(true);
}

zul_winctrl::WhenDone zul_winctrl::whenDone() const
{
    for (size_t i = 0; i < m_whenDone.size(); ++i) {
        if (m_whenDone[i] && m_whenDone[i]->isChecked())
            return static_cast<WhenDone>(i);
    }
    return WhenDone::Nothing;
}

void zul_winctrl::setWhenDone(WhenDone choice)
{
    if (QAction *action = m_whenDone.at(static_cast<size_t>(choice)))
        action->setChecked(true);
}

void zul_winctrl::actWhenDone()
{
    const WhenDone choice = whenDone();
    if (choice == WhenDone::Nothing)
        return;
    if (choice == WhenDone::Quit) {
        emit quitRequested();
        return;
    }
    // Once only: the next batch, maybe tomorrow's, does not end with the machine going off.
    setWhenDone(WhenDone::Nothing);
    const bool suspend = choice == WhenDone::Suspend;
    const bool goAhead = dialogs().countdown(
            alertParent(),
            suspend ? tr("Suspend") : tr("Power Off"),
            suspend ? tr("The conversion is done. The computer suspends in %1 seconds.")
                    : tr("The conversion is done. The computer powers off in %1 seconds."),
            m_countdownSeconds);
    if (goAhead)
        Logind::request(suspend ? Logind::PowerAction::Suspend : Logind::PowerAction::PowerOff);
}

void zul_winctrl::refuseRemote(const QStringList &urls)
{
    alert(tr("Not Added"),
          tr("Only files on this computer can be added. Not added: %1")
                  .arg(urls.join(QStringLiteral(", "))));
}
