#pragma once

#include <QByteArray>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/types.h>

// A dbus-daemon of the test's own, started before anything in the program could open a bus,
// and made the session bus (and, for the services that live there, the system bus) of the
// test process. address is empty when dbus-daemon is not installed.
struct PrivateBus
{
    QByteArray address;
    pid_t pid = 0;
    FILE *output = nullptr;

    PrivateBus()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            return;
        output = popen("exec dbus-daemon --session --nofork --nopidfile --print-address=1 "
                       "--print-pid=1 --address=unix:tmpdir=/tmp",
                       "r");
        char line[1024];
        if (!output || !std::fgets(line, sizeof line, output))
            return;
        address = QByteArray(line).trimmed();
        if (std::fgets(line, sizeof line, output))
            pid = static_cast<pid_t>(std::atol(line));
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
    }
    ~PrivateBus()
    {
        if (pid > 0)
            kill(pid, SIGTERM);
        if (output)
            pclose(output);
    }
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;
};
