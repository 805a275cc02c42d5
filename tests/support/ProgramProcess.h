// Runs the real program (or any executable) as a process of its own, with a
// clean environment of the settings a test gives, and waits for it within a
// time limit. What it writes to standard error is kept; its standard output
// is dropped.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

struct ProcessResult {
    bool started = false;
    bool timedOut = false;
    int status = -1;  // the exit status; -1 when it did not exit (a signal, the time limit)
    std::string errors;  // what it wrote to standard error
};

class ProgramProcess {
public:
    // The environment of this process less every VELTRANE_ and GTEST_ setting
    // and the display, then the given settings (an empty value unsets one).
    static std::vector<std::string> Environment(const std::map<std::string, std::string>& settings) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (name.rfind("VELTRANE_", 0) == 0 || name.rfind("GTEST_", 0) == 0 || name == "DISPLAY" ||
                name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM" || settings.count(name))
                continue;
            env.push_back(entry);
        }
        // The sanitizers' leak report knows the libraries' own caches.
        if (!std::getenv("LSAN_OPTIONS") && !settings.count("LSAN_OPTIONS"))
            env.push_back(std::string("LSAN_OPTIONS=suppressions=") + VELTRANE_SOURCE_DIR +
                          "/tests/lsan.supp:print_suppressions=0");
        for (const auto& [name, value] : settings)
            if (!value.empty()) env.push_back(name + "=" + value);
        return env;
    }

    // Starts the program with the arguments; false when it could not be started.
    bool Start(const std::string& program, const std::vector<std::string>& arguments,
               const std::map<std::string, std::string>& settings) {
        std::vector<std::string> args = {program};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = Environment(settings);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        char pattern[] = "/tmp/veltrane-stderr-XXXXXX";
        const int err = mkstemp(pattern);
        if (err < 0) return false;
        errorsPath_ = pattern;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, err, 2);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(err);
        return spawned == 0;
    }

    bool Running() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

    // Waits for the end within the limit; a process still there then is killed.
    ProcessResult Wait(std::chrono::milliseconds limit) {
        ProcessResult r;
        r.started = pid_ > 0;
        if (pid_ <= 0) return r;
        const auto until = std::chrono::steady_clock::now() + limit;
        int status = 0;
        pid_t done = 0;
        while ((done = waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (done == 0) {
            r.timedOut = true;
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = 0;
        if (!r.timedOut && WIFEXITED(status)) r.status = WEXITSTATUS(status);
        r.errors = ReadErrors();
        return r;
    }

    ~ProgramProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (!errorsPath_.empty()) unlink(errorsPath_.c_str());
    }

    // Runs the program to its end.
    static ProcessResult Run(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& settings,
                             std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        ProgramProcess p;
        if (!p.Start(VELTRANE_PROGRAM, arguments, settings)) return ProcessResult{};
        return p.Wait(limit);
    }

private:
    std::string ReadErrors() const {
        std::string out;
        const int fd = open(errorsPath_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return out;
        char buffer[4096];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
        close(fd);
        return out;
    }

    pid_t pid_ = 0;
    std::string errorsPath_;
};
