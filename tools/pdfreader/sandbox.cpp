/*
 * Builds and loads the system-call filter declared in sandbox.h. Any call not matched by a rule
 * fails with EACCES instead of ending the process, so library code sees an ordinary error. Each
 * call in kAllowed is allowed with no argument check, and prctl is allowed only for PR_SET_NAME.
 * open and openat are allowed only when (flags & kWritingFlags) == 0: O_RDONLY|O_CLOEXEC passes,
 * while O_WRONLY, O_RDWR and O_RDONLY|O_CREAT are refused. The flags are argument 1 of open and
 * argument 2 of openat.
 */
#include "sandbox.h"

#include <fcntl.h>
#include <seccomp.h>
#include <sys/prctl.h>

#include <cerrno>
#include <memory>

namespace vorn::pdfreader {
namespace {

// Releases the libseccomp context on every return path, including the early failures. After
// seccomp_load, freeing the context leaves the loaded filter in force.
struct ReleaseFilter {
  void operator()(void* filter) const { seccomp_release(filter); }
};

// Calls that only read, map memory, run threads, wait or end.
constexpr int kAllowed[] = {SCMP_SYS(read),
                            SCMP_SYS(readv),
                            SCMP_SYS(pread64),
                            SCMP_SYS(preadv),
                            SCMP_SYS(write),
                            SCMP_SYS(writev),
                            SCMP_SYS(lseek),
                            SCMP_SYS(close),
                            SCMP_SYS(fstat),
                            SCMP_SYS(newfstatat),
                            SCMP_SYS(stat),
                            SCMP_SYS(lstat),
                            SCMP_SYS(statx),
                            SCMP_SYS(fstatfs),
                            SCMP_SYS(statfs),
                            SCMP_SYS(access),
                            SCMP_SYS(faccessat),
                            SCMP_SYS(faccessat2),
                            SCMP_SYS(readlink),
                            SCMP_SYS(readlinkat),
                            SCMP_SYS(getdents64),
                            SCMP_SYS(getcwd),
                            SCMP_SYS(fcntl),
                            SCMP_SYS(fadvise64),
                            SCMP_SYS(mmap),
                            SCMP_SYS(munmap),
                            SCMP_SYS(mprotect),
                            SCMP_SYS(mremap),
                            SCMP_SYS(brk),
                            SCMP_SYS(madvise),
                            SCMP_SYS(futex),
                            SCMP_SYS(set_robust_list),
                            SCMP_SYS(rseq),
                            SCMP_SYS(clone),
                            SCMP_SYS(clone3),
                            SCMP_SYS(set_tid_address),
                            SCMP_SYS(exit),
                            SCMP_SYS(exit_group),
                            SCMP_SYS(rt_sigaction),
                            SCMP_SYS(rt_sigprocmask),
                            SCMP_SYS(rt_sigreturn),
                            SCMP_SYS(sigaltstack),
                            SCMP_SYS(getpid),
                            SCMP_SYS(gettid),
                            SCMP_SYS(getuid),
                            SCMP_SYS(geteuid),
                            SCMP_SYS(getgid),
                            SCMP_SYS(getegid),
                            SCMP_SYS(getrandom),
                            SCMP_SYS(clock_gettime),
                            SCMP_SYS(clock_getres),
                            SCMP_SYS(gettimeofday),
                            SCMP_SYS(time),
                            SCMP_SYS(clock_nanosleep),
                            SCMP_SYS(nanosleep),
                            SCMP_SYS(sched_yield),
                            SCMP_SYS(sched_getaffinity),
                            SCMP_SYS(prlimit64),
                            SCMP_SYS(getrlimit),
                            SCMP_SYS(getrusage),
                            SCMP_SYS(sysinfo),
                            SCMP_SYS(uname),
                            SCMP_SYS(poll),
                            SCMP_SYS(ppoll),
                            SCMP_SYS(eventfd2),
                            SCMP_SYS(pipe2),
                            SCMP_SYS(tgkill),
                            SCMP_SYS(restart_syscall),
                            SCMP_SYS(umask),
                            SCMP_SYS(get_mempolicy)};

// The open flags that could write: any access mode but read-only, creating, truncating, appending.
constexpr scmp_datum_t kWritingFlags = O_ACCMODE | O_CREAT | O_TRUNC | O_APPEND;

}  // namespace

// Runs in a fixed order: no_new_privs, then build the rules, then load them. If any step fails, it
// returns false before anything is loaded, and pdfreader then exits with kFailed without reading
// input.
bool enter_sandbox() {
  // Must come first, because the kernel refuses to load a seccomp filter from an unprivileged
  // process that has not set no_new_privs.
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  // Sets the default action for every call that no rule below matches.
  std::unique_ptr<void, ReleaseFilter> filter(seccomp_init(SCMP_ACT_ERRNO(EACCES)));
  if (!filter) return false;
  // Adds one unconditional allow rule per entry. A single failed add abandons the whole filter.
  for (int call : kAllowed)
    if (seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, call, 0) != 0) return false;
  // Files open for reading only.
  if (seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, SCMP_SYS(openat), 1,
                       SCMP_A2(SCMP_CMP_MASKED_EQ, kWritingFlags, 0)) != 0 ||
      seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, SCMP_SYS(open), 1,
                       SCMP_A1(SCMP_CMP_MASKED_EQ, kWritingFlags, 0)) != 0)
    return false;
  // Threads of the libraries name themselves.
  if (seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, SCMP_SYS(prctl), 1, SCMP_A0(SCMP_CMP_EQ, PR_SET_NAME)) != 0)
    return false;
  // Installs the filter in the kernel for this thread and for threads and children created
  // afterwards. A loaded filter cannot be removed, so this must run before any untrusted input is
  // read.
  return seccomp_load(filter.get()) == 0;
}

}  // namespace vorn::pdfreader
