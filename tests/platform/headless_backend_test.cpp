#include "platform/headless/headless_backend.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <streambuf>
#include <thread>

#include "flicwriter/file.h"
#include "headless_machine.h"
#include "platform/dos/dos.h"
#include "platform/platform.h"
#include "temp_dir.h"

namespace platform {
namespace {

struct Machine {
    explicit Machine(KeyScript script, HeadlessOptions options = {})
        : headless("/", std::move(script), options),
          backend(&headless.backend()),
          machine(&headless.machine()) {}
    zoetix::testing::HeadlessMachine headless;
    HeadlessBackend* backend;
    Platform* machine;
};

TEST(Headless, DelayAdvancesTheVirtualClockAndToneIsRecorded) {
    Machine m{KeyScript{}};
    dos::sound(50);
    dos::delay(350);
    dos::nosound();
    EXPECT_EQ(dos::clock_ms(), 350);
    ASSERT_EQ(m.backend->tones().size(), 1u);
    EXPECT_EQ(m.backend->tones()[0].hz, 50u);
    EXPECT_EQ(m.backend->tones()[0].duration_ms(), 350);
}

TEST(Headless, GetchWithScriptUsedUpEndsTheRun) {
    Machine m{KeyScript{}.key('a')};
    EXPECT_EQ(dos::getch(), 'a');
    EXPECT_THROW(dos::getch(), ScriptEnded);
}

TEST(Headless, UntimedKeysArriveAtTheNextWaitOnly) {
    Machine m{KeyScript{}.key('a').key('b')};
    EXPECT_FALSE(dos::kbhit());  // not waiting yet: nothing typed
    EXPECT_EQ(dos::getch(), 'a');
    EXPECT_FALSE(dos::kbhit());
    EXPECT_EQ(dos::getch(), 'b');
}

TEST(Headless, BurstIsTypedAheadAllAtOnce) {
    Machine m{KeyScript{}.burst({character('x'), extended(scan::kDown), character('y')})};
    EXPECT_EQ(dos::getch(), 'x');
    EXPECT_TRUE(dos::kbhit());
    EXPECT_EQ(dos::getch(), 0);
    EXPECT_EQ(dos::getch(), 0x50);
    EXPECT_EQ(dos::getch(), 'y');
}

TEST(Headless, TimedKeyEndsAWaitWithDeadlineAtItsTime) {
    Machine m{KeyScript{}.after(1000, 'q')};
    Platform& p = *m.machine;
    EXPECT_FALSE(p.wait_for_key_until(400));
    EXPECT_EQ(p.now_ms(), 400);
    EXPECT_TRUE(p.wait_for_key_until(5000));
    EXPECT_EQ(p.now_ms(), 1000);
    EXPECT_EQ(dos::dos_key_in(), 'q');
}

TEST(Headless, AWaitWithAKeyAlreadyThereStillShowsThePicture) {
    // A key typed ahead ends a play at its first wait; the frame drawn before it must still
    // reach the display.
    Machine m{KeyScript{}.burst({character('x')})};
    Platform& p = *m.machine;
    p.wait_for_key_until(10);
    ASSERT_TRUE(p.keyboard.waiting());
    dos::dos_set_vmode(0x13);
    p.vga.pixels()[0] = 3;
    p.vga.changed();
    const int before = m.backend->presents();
    EXPECT_TRUE(p.wait_for_key_until(p.now_ms() + 40));
    EXPECT_EQ(m.backend->presents(), before + 1);
    ASSERT_EQ(m.backend->frames().size(), 1u);
    EXPECT_EQ(m.backend->frames()[0].pixels[0], 3);
}

TEST(Headless, KeysTypedDuringADelayWaitInTheQueue) {
    Machine m{KeyScript{}.after(100, 'k')};
    dos::delay(300);
    EXPECT_EQ(dos::clock_ms(), 300);
    EXPECT_TRUE(dos::kbhit());
}

TEST(Headless, LoopingWaitWithNoKeysLeftEndsAtIdleLimit) {
    HeadlessOptions options;
    options.idle_limit_ms = 5000;
    Machine m{KeyScript{}, options};
    Platform& p = *m.machine;
    EXPECT_THROW(
        {
            for (std::int64_t t = 100;; t += 100) p.wait_for_key_until(t);
        },
        ScriptEnded);
    EXPECT_LE(p.now_ms(), 5100);
}

TEST(Headless, PicturesInMode13AreRecordedWhenTheyChange) {
    Machine m{KeyScript{}};
    dos::dos_set_vmode(0x13);
    Platform& p = *m.machine;
    p.vga.pixels()[5] = 7;
    p.vga.changed();
    dos::delay(10);
    dos::delay(10);  // nothing new: no second record
    ASSERT_EQ(m.backend->frames().size(), 1u);
    EXPECT_EQ(m.backend->frames()[0].time_ms, 0);
    EXPECT_EQ(m.backend->frames()[0].pixels[5], 7);
}

TEST(Headless, GraphicsModeThatDoesNotTakeLeavesTextMode) {
    HeadlessOptions options;
    options.graphics_available = false;
    Machine m{KeyScript{}, options};
    dos::dos_set_vmode(0x13);
    EXPECT_EQ(dos::dos_get_vmode(), 3);
}

// Keys as standard input gives them: `typed`, then (unless it ends there) zeros without end,
// as from /dev/zero. Hands out one byte at a time, so that `taken` is what was read.
class KeyStream : public std::streambuf {
  public:
    KeyStream(std::string typed, bool endless) : typed_(std::move(typed)), endless_(endless) {}
    std::size_t taken = 0;

  protected:
    int_type underflow() override {
        if (taken >= typed_.size() && !endless_) return traits_type::eof();
        byte_ = taken < typed_.size() ? typed_[taken] : '\0';
        ++taken;
        setg(&byte_, &byte_, &byte_ + 1);
        return traits_type::to_int_type(byte_);
    }

  private:
    std::string typed_;
    bool endless_;
    char byte_ = 0;
};

struct ScriptedRun {
    ScriptedRun(std::string typed, bool endless) : keys(std::move(typed), endless), in(&keys) {
        auto b = make_scripted_run(in);
        backend = b.get();
        machine = std::make_unique<Platform>(std::move(b), "/");
        scope = std::make_unique<CurrentPlatform>(*machine);
        backend->open(*machine);
    }
    KeyStream keys;
    std::istream in;
    HeadlessBackend* backend;
    std::unique_ptr<Platform> machine;
    std::unique_ptr<CurrentPlatform> scope;
};

TEST(ScriptedRun, ReadsEachKeyWhenTheProgramWaits) {
    ScriptedRun run("ab", true);
    EXPECT_EQ(run.keys.taken, 0u);
    EXPECT_FALSE(dos::kbhit());  // not waiting: nothing is read
    EXPECT_EQ(run.keys.taken, 0u);
    EXPECT_EQ(dos::getch(), 'a');
    EXPECT_EQ(run.keys.taken, 1u);
    dos::delay(100);  // a wait takes one key, 'b', and lasts its time
    EXPECT_EQ(dos::clock_ms(), 100);
    EXPECT_EQ(run.keys.taken, 2u);
    EXPECT_EQ(dos::getch(), 'b');
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(dos::getch(), 0);  // from the zeros: 0 and scan code 0
        EXPECT_EQ(dos::getch(), 0);
    }
    EXPECT_EQ(run.keys.taken, 2u + 2000u);
}

TEST(ScriptedRun, ExtendedKeysAndTheEndOfInput) {
    ScriptedRun run(std::string("\0\x50x\0", 4), false);
    EXPECT_EQ(dos::getch(), 0);
    EXPECT_EQ(dos::getch(), 0x50);
    EXPECT_EQ(dos::getch(), 'x');
    EXPECT_FALSE(run.backend->script_done());
    EXPECT_EQ(dos::getch(), 0);  // a last 0 is a key of its own, read as 0 and 0
    EXPECT_EQ(dos::getch(), 0);
    EXPECT_TRUE(run.backend->script_done());
    EXPECT_THROW(dos::getch(), ScriptEnded);
    EXPECT_TRUE(run.backend->script_done());
}

TEST(ScriptedRun, KeepsNoRecordOfPicturesOrTones) {
    ScriptedRun run("", false);
    Platform& p = *run.machine;
    dos::dos_set_vmode(0x13);
    for (int i = 0; i < 10000; ++i) {
        p.vga.pixels()[0] = static_cast<std::uint8_t>(i);
        p.vga.changed();
        dos::sound(440);
        dos::delay(10);
        dos::nosound();
    }
    EXPECT_EQ(run.backend->presents(), 10000);
    EXPECT_TRUE(run.backend->frames().empty());
    EXPECT_TRUE(run.backend->tones().empty());
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// zoetix --display=headless as a process, on a directory of one file.
class HeadlessProgram : public testing::Test {
  protected:
    // Starts the program with its standard input from a pipe; returns the pipe's write end.
    int start(const flicwriter::File& file, rlim_t address_space = RLIM_INFINITY) {
        EXPECT_TRUE(flicwriter::save(flicwriter::write_file(file), dir_.path("ANIM.FLC").c_str()));
        return run(address_space);
    }
    // Starts the program on the directory as it is; standard error goes to stderr_path_ when
    // it is set.
    int run(rlim_t address_space = RLIM_INFINITY) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        std::signal(SIGPIPE, SIG_IGN);  // a program that ended early fails its test, not all
        const std::string program = std::string(ZOETIX_BINARY_DIR) + "/zoetix";
        const std::string dir = dir_.path();
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[0], 0);
            close(fds[0]);
            close(fds[1]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            if (!stderr_path_.empty()) {
                const int err = open(stderr_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                dup2(err, 2);
            }
            const rlimit limit{address_space, address_space};
            setrlimit(RLIMIT_AS, &limit);
            execl(program.c_str(), program.c_str(), "--display=headless", dir.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[0]);
        return fds[1];
    }
    // The wait status once the program has ended, or -1 while it still runs after `seconds`.
    int status_within(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        do {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < end);
        return -1;
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    zoetix::testing::TempDir dir_;
    std::string stderr_path_;
    pid_t pid_ = -1;
};

flicwriter::File small_file(int width, int height, std::uint32_t speed) {
    flicwriter::File file;
    file.width = static_cast<std::uint16_t>(width);
    file.height = static_cast<std::uint16_t>(height);
    file.speed = speed;
    file.frames.resize(2);
    file.ring = flicwriter::Frame{};
    return file;
}

TEST_F(HeadlessProgram, AKeyEndsTheProgramWithTheInputStillOpen) {
    const int keys = start(small_file(8, 8, 50));
    ASSERT_EQ(write(keys, "\x1b", 1), 1);  // Esc on the main screen, and no end of input
    const int status = status_within(10);
    close(keys);
    ASSERT_NE(status, -1) << "the program waited for the end of its input";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(HeadlessProgram, ALoopingPlayRunsInTheSameMemoryUntilTheIdleLimit) {
    // An empty image played in a loop until the idle limit ends the run, ten minutes of the
    // virtual clock: a record of every picture once took all the memory there was.
    // AddressSanitizer reserves terabytes of address space: under it, no limit.
    const rlim_t address_space = kAddressSanitizer ? RLIM_INFINITY : rlim_t{1} << 30;
    const int keys = start(small_file(0, 0, 0), address_space);
    ASSERT_EQ(write(keys, "\r", 1), 1);
    close(keys);
    const int status = status_within(60);
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A script cannot see the screen: why a play stopped is on standard error too.
TEST_F(HeadlessProgram, TheFliPlayersErrorIsOnStandardErrorToo) {
    dir_.file("CUT.FLI", "not an animation");
    zoetix::testing::TempDir out;
    stderr_path_ = out.path("stderr");
    const int keys = run();
    ASSERT_EQ(write(keys, "\r", 1), 1);  // plays the file
    close(keys);
    const int status = status_within(10);
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(stderr_path_);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text, "zoetix: CUT.FLI: Not correct type of file\n");
}

}  // namespace
}  // namespace platform
