/*
 * Builds the About dialog: the application icon beside a column of name, version, description and
 * a line about the transcoder, above a single Close button. The transcoder line is the only part
 * that changes after construction. Given a transcoder path, the constructor starts it with
 * "-hide_banner -version" in the background and connects finished and errorOccurred to
 * showVersion, which writes the line's final text and emits transcoderChecked. versionFromBanner
 * reads the version word out of that output. The destructor detaches a process that is still
 * running and hands it to ProcessReaper instead of letting it die with the box.
 */
#include "AboutBox.h"

#include "AppIdentity.h"
#include "ProcessReaper.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProcess>
#include <QVBoxLayout>

AboutBox::AboutBox(const QString &transcoder, const QString &searched, QWidget *parent)
    : QDialog(parent)
    , m_transcoder(transcoder)
    , m_transcoderLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("aboutBox"));
    setWindowTitle(tr("About %1").arg(AppIdentity::Name));

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("lbl_aboutIcon"));
    icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignTop);

    auto *name = new QLabel(QStringLiteral("<b>%1</b>").arg(AppIdentity::Name), this);
    name->setObjectName(QStringLiteral("lbl_aboutName"));
    QFont big = name->font();
    // Scales the label's point size, so a 10 pt default font becomes 14 pt.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    name->setFont(big);
    auto *version = new QLabel(tr("Version %1").arg(AppIdentity::Version), this);
    version->setObjectName(QStringLiteral("lbl_aboutVersion"));
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *what = new QLabel(tr("Converts audio and video files into AVI, MPEG, ASF, 3GP, VOB, "
                               "MOV, MP4, WAV, MP3 and AAC with ffmpeg."),
                            this);
    what->setWordWrap(true);
    m_transcoderLabel->setObjectName(QStringLiteral("lbl_aboutTranscoder"));
    m_transcoderLabel->setWordWrap(true);
    // The path is shown exactly as given; any angle brackets in it are never read as markup.
    m_transcoderLabel->setTextFormat(Qt::PlainText);
    m_transcoderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName(QStringLiteral("aboutButtons"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(version);
    text->addSpacing(8);
    text->addWidget(what);
    text->addWidget(m_transcoderLabel);
    text->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addWidget(icon);
    row->addSpacing(12);
    row->addLayout(text, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addWidget(buttons);
    setMinimumWidth(420);

    // With no transcoder, m_process stays null: the destructor has nothing to reap and
    // transcoderChecked is never emitted.
    if (m_transcoder.isEmpty()) {
        m_transcoderLabel->setText(tr("ffmpeg was not found (looked for %1).").arg(searched));
        return;
    }
    m_transcoderLabel->setText(tr("ffmpeg: %1 (asking its version…)").arg(m_transcoder));
    m_process = new QProcess(this);
    // Standard error is merged into standard output, so readAll() sees the banner on whichever
    // channel it was written.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    connect(m_process, &QProcess::finished, this, [this] {
        showVersion(versionFromBanner(m_process->readAll()));
    });
    // Only FailedToStart is handled here because a process that never started emits no finished
    // signal; the other errors are followed by finished, which reports.
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            showVersion(QString());
    });
    m_process->start(m_transcoder, {QStringLiteral("-hide_banner"), QStringLiteral("-version")});
}

AboutBox::~AboutBox()
{
    // A box closed before ffmpeg answered does not wait for it.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        // Disconnecting first keeps the lambdas that capture this from running after the box is
        // gone; clearing the parent keeps the process from being deleted together with the box.
        m_process->disconnect(this);
        m_process->setParent(nullptr);
        ProcessReaper::reap(m_process);
    }
}

QString AboutBox::transcoderText() const
{
    return m_transcoderLabel->text();
}

QString AboutBox::versionFromBanner(const QByteArray &output)
{
    // Without a newline indexOf gives -1 and left(-1) returns the whole output, so a one-line
    // answer is still read.
    const QString first = QString::fromLatin1(output.left(output.indexOf('\n')));
    const QStringList words = first.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const qsizetype at = words.indexOf(QStringLiteral("version"));
    return at >= 0 && at + 1 < words.size() ? words.at(at + 1) : QString();
}

void AboutBox::showVersion(const QString &version)
{
    m_transcoderLabel->setText(
            version.isEmpty() ? tr("ffmpeg: %1 (it did not tell its version)").arg(m_transcoder)
                              : tr("ffmpeg %1: %2").arg(version, m_transcoder));
    // Emitted for a found version, a missing one and a failed start alike, so a listener always
    // learns when the line is final.
    emit transcoderChecked();
}
