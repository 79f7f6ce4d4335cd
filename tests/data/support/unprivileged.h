#pragma once
// "Cannot read" for real also when the tests run as root: the check runs in a
// child process that, when this process is root, first becomes the user
// "nobody" (uid and gid 65534). What the check returns comes back as bytes.
// Only for tests without a running application object (the child does not exec).
//
//   const QByteArray aus = testsupport::runUnprivileged([&] { return QByteArray(...); });
#include <QByteArray>
#include <QtGlobal>

#include <functional>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace testsupport {

inline bool canRunUnprivileged()
{
#ifdef Q_OS_UNIX
    return true;
#else
    return false;
#endif
}

// The check's bytes, or "<child failed>" when the child could not become the user or ended otherwise.
inline QByteArray runUnprivileged(const std::function<QByteArray()>& check)
{
#ifdef Q_OS_UNIX
    int rohr[2];
    if (::pipe(rohr) != 0)
        return "<child failed>";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(rohr[0]);
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        const QByteArray aus = check();
        qsizetype geschrieben = 0;
        while (geschrieben < aus.size()) {
            const ssize_t n = ::write(rohr[1], aus.constData() + geschrieben, size_t(aus.size() - geschrieben));
            if (n <= 0)
                ::_exit(3);
            geschrieben += n;
        }
        ::_exit(0);
    }
    ::close(rohr[1]);
    QByteArray aus;
    char puffer[4096];
    for (ssize_t n; (n = ::read(rohr[0], puffer, sizeof puffer)) > 0;)
        aus.append(puffer, n);
    ::close(rohr[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "<child failed>";
    return aus;
#else
    Q_UNUSED(check);
    return "<child failed>";
#endif
}

} // namespace testsupport
