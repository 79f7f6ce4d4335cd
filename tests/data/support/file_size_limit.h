#pragma once
// A full disk without root: while an object of this class lives, no file of this
// process can grow beyond the given size. A write past it fails with the system's
// "File too large" (the signal the system would send for it is ignored meanwhile),
// just as a write fails on a full disk. Only the soft limit is lowered, so the old
// limit comes back at the end.
//
//   testsupport::FileSizeLimit voll(4096);
//   if (!voll.active()) QSKIP("no file size limit on this system");
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace testsupport {

class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes)
    {
#ifdef Q_OS_UNIX
        if (getrlimit(RLIMIT_FSIZE, &m_old) != 0)
            return;
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit neu = m_old;
        neu.rlim_cur = rlim_t(bytes);
        m_active = setrlimit(RLIMIT_FSIZE, &neu) == 0;
        if (!m_active)
            std::signal(SIGXFSZ, m_oldHandler);
#else
        Q_UNUSED(bytes);
#endif
    }
    ~FileSizeLimit() { end(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const { return m_active; }
    // Lifts the limit before the end of the object's life.
    void end()
    {
#ifdef Q_OS_UNIX
        if (!m_active)
            return;
        m_active = false;
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
#endif
    }

private:
    bool m_active = false;
#ifdef Q_OS_UNIX
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
#endif
};

} // namespace testsupport
