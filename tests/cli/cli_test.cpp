/*
 * Runs the command-line program as a child process through the shell, one temporary folder per
 * test, and checks its exit status, its output and the files it leaves behind. CliTest::run builds
 * a single command line that changes into the test's folder and points the backup location into
 * its data subfolder. It also points the simulated unit's record at unit.rec, appends the quoted
 * arguments, and redirects all three standard streams to files. After the run it reads out.txt and
 * err.txt back and deletes them. The shell dialect differs by platform: cmd.exe with double quotes
 * and set on Windows, a POSIX shell with single quotes and env elsewhere. Because the unit's
 * record file outlives each run, a test can chain several invocations against the same unit and
 * compare its record between them.
 */
#include "settings/factory_defaults.h"
#include "settings/settings_image.h"
#include "temp_folder.h"

#include "device/platform/program_folder.h"
#include "device/platform/utf8_path.h"
#ifdef _WIN32
#include "device/platform/wide_text.h"
#endif

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#ifdef _WIN32
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#else
#include <sys/wait.h>
#endif

namespace fs = std::filesystem;

namespace {

struct CliRun {
    // Stays -1 when no exit code could be had: a child that did not exit normally, or a cmd.exe
    // that would not start.
    int status = -1;
    std::string out;
    std::string err;
};

#ifdef _WIN32
// cmd.exe runs the command: double quotes, and set for the environment. The backups go
// under LOCALAPPDATA there.
std::string shellQuoted(const std::string& text) {
    // Wraps the whole text, so spaces and && inside a path or value stay one word for cmd.exe.
    return '"' + text + '"';
}

std::string commandLine(const fs::path& folder, const fs::path& dataHome, const fs::path& unit,
                        const std::string& environment, const std::string& program) {
    std::string command = "cd /d " + shellQuoted(folder.string()) + " && set " +
                          shellQuoted("LOCALAPPDATA=" + dataHome.string()) + " && set " +
                          shellQuoted("VARNEL_SIM_RECORD=" + unit.string());
    // The environment text is read as whitespace-separated NAME=VALUE words, each getting its own
    // set; an empty string adds none, and a value containing a space would be split.
    std::istringstream variables(environment);
    for (std::string variable; variables >> variable;) {
        command += " && set " + shellQuoted(variable);
    }
    return command + " && " + shellQuoted(program);
}

// The wide call: the narrow one passes the command through the code page. Under Wine the
// start of cmd.exe itself now and then fails (-1 with errno set) before anything of the
// command has run; that is retried, and a start that keeps failing says why.
int runCommand(const std::string& command) {
    const std::wstring wide = widen(command);
    int startError = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Cleared first, so that a leftover errno from earlier code is not taken for a failed
        // start.
        errno = 0;
        const int status = _wsystem(wide.c_str());
        // A -1 with errno still 0 came from the command itself and is returned like any other
        // status.
        if (status != -1 || errno == 0) {
            return status;
        }
        startError = errno;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // After three failed starts 200 ms apart, the test is marked failed with the reason, and -1
    // goes back to the caller's status check.
    ADD_FAILURE() << "cmd.exe did not start: " << std::strerror(startError);
    return -1;
}

// Redirected to standard input, so the program reads end of input at once instead of waiting on
// the test's console.
const char* const noInput = "NUL";

// Beside this program: the build tree's path names a folder of the build machine.
std::string cliProgram() {
    // utf8Of gives UTF-8 text, which runCommand widens before handing it to cmd.exe.
    return utf8Of(programFolder() / VARNEL_CLI_PATH);
}
#else
std::string shellQuoted(const std::string& text) {
    std::string result = "'";
    for (const char c : text) {
        // Each single quote becomes '\'' (close the quote, an escaped quote, reopen), so it's
        // turns into 'it'\''s'.
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return result + "'";
}

std::string commandLine(const fs::path& folder, const fs::path& dataHome, const fs::path& unit,
                        const std::string& environment, const std::string& program) {
    // env sets the variables for the program alone. The environment text goes in unquoted, so its
    // NAME=VALUE words become further assignments; an empty one just leaves an extra space.
    return "cd " + shellQuoted(folder.string()) +
           " && env XDG_DATA_HOME=" + shellQuoted(dataHome.string()) +
           " VARNEL_SIM_RECORD=" + shellQuoted(unit.string()) + " " + environment + " " +
           shellQuoted(program);
}

int runCommand(const std::string& command) {
    // std::system returns a wait status; WEXITSTATUS turns a normal exit into its code (the tests
    // expect 0, 1 or 2), and a child killed by a signal gives -1.
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

const char* const noInput = "/dev/null";

std::string cliProgram() {
    return VARNEL_CLI_PATH;
}
#endif

std::string contentOf(const fs::path& file) {
    // A file that cannot be opened yields an empty string rather than an error.
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test has its own folder, its own simulated unit (kept in a record file between
// runs of the binary) and its own backup folder.
class CliTest : public ::testing::Test {
protected:
    // Relative names in the arguments, and the redirection files, resolve inside the test's folder
    // because the command first changes into it.
    CliRun run(const std::vector<std::string>& args, const std::string& environment = "") {
        std::string command =
            commandLine(temp.path(), temp.path() / "data", unitFile(), environment, cliProgram());
        for (const std::string& arg : args) {
            // Appended one at a time: " " + a temporary string makes GCC 12 at -O3 warn
            // of an overlapping copy that cannot happen (-Wrestrict).
            command += ' ';
            command += shellQuoted(arg);
        }
        // The command then ends with, for example, 'read' '-o' 'r.gvx' >out.txt 2>err.txt
        // </dev/null.
        command += std::string(" >out.txt 2>err.txt <") + noInput;
        CliRun result;
        result.status = runCommand(command);
        result.out = contentOf(temp.path() / "out.txt");
        result.err = contentOf(temp.path() / "err.txt");
        // Removing both files after reading them keeps them out of the folder listings that
        // entries() compares between runs.
        fs::remove(temp.path() / "out.txt");
        fs::remove(temp.path() / "err.txt");
        return result;
    }

    fs::path unitFile() const { return temp.path() / "unit.rec"; }
    // Read straight from the file the simulated unit keeps, so a test can see what a write stored
    // without running the program again.
    std::vector<std::uint8_t> unitRecord() const { return TempFolder::readBytes(unitFile()); }
    std::vector<fs::path> backups() const {
        std::vector<fs::path> found;
        // The data folder handed to the program as its backup location; the last component is the
        // same number the backups command is given further down.
        const fs::path folder = temp.path() / "data" / "varnel" / "backups" / "10775";
        // A folder that does not exist yet means no backups, giving an empty list instead of an
        // exception from the iterator.
        if (fs::exists(folder)) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                found.push_back(entry.path());
            }
        }
        // Sorted because the directory order is unspecified; with one backup, kept[0] is then well
        // defined.
        std::sort(found.begin(), found.end());
        return found;
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(temp.path())) {
            names.push_back(entry.path().filename().string());
        }
        // Sorted for the same reason, so that two listings of the same files compare equal.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string path(const std::string& name) const { return temp / name; }

    // A record no edit could make: a speed beyond its slider, the throttle mode no
    // button stands for, the unit's own bits in every flag byte and unit data.
    static std::vector<std::uint8_t> oddRecord() {
        // The image is filled through its setters first, and then bytes are overwritten through
        // raw() directly; the JSON test expects import to reproduce every one of these bytes.
        SettingsImage image;
        image.setUnitId(4321);
        applyFactoryDefaults(image);
        image.setTargetRpm(1, 5000);
        image.setThrottleDataMode(3);
        image.raw()[4] = 0x12;
        image.raw()[78] |= 0x36;
        image.raw()[80] |= 0xC4;
        image.raw()[17] = 0xEE;
        image.raw()[84] = 0x77;
        // sliderPointUnits works out to 687 × 2 + 2816 = 4190.
        image.setLimitPoint2(sliderPointUnits);
        return {image.raw().begin(), image.raw().end()};
    }
    // Slider 687: display 50, just below the centre band.
    static constexpr int sliderPointUnits = 687 * 2 + 2816;

    // Created fresh for each test; every path in the fixture hangs from it.
    TempFolder temp;
};

bool oneLine(const std::string& text) {
    // True only when the first newline is the last character: "x\n" passes, while "x" and "a\nb\n"
    // do not.
    return !text.empty() && text.find('\n') == text.size() - 1;
}

} // namespace

// Names outside the system's code page, in the arguments and on disk.
TEST_F(CliTest, AJapaneseFileNameWorksEndToEnd) {
    const std::string name = "\u8a2d\u5b9a.gvx"; // "settings"
    const CliRun readRun = run({"--simulate", "read", "-o", name});
    ASSERT_EQ(readRun.status, 0) << readRun.err;
    // pathFromUtf8 builds the path from the same UTF-8 name the program was given, so the test
    // reads the very file the program wrote; 85 bytes is the record size the errors below insist
    // on.
    EXPECT_EQ(TempFolder::readBytes(temp.path() / pathFromUtf8(name)).size(), 85U);
    const CliRun show = run({"show", name});
    EXPECT_EQ(show.status, 0) << show.err;
    EXPECT_NE(show.out.find("governor.target_rpm_1"), std::string::npos) << show.out;
}

TEST_F(CliTest, ReadShowSetWriteReadGivesTheEditedValues) {
    const CliRun readRun = run({"--simulate", "read", "-o", "unit.gvx"});
    ASSERT_EQ(readRun.status, 0) << readRun.err;
    EXPECT_EQ(TempFolder::readBytes(path("unit.gvx")).size(), 85U);

    const CliRun show = run({"show", "unit.gvx"});
    ASSERT_EQ(show.status, 0) << show.err;
    // Matched with its exact spacing, so a change to the column layout of show fails here too.
    EXPECT_NE(show.out.find("governor.target_rpm_1          2000       rpm  700..4000"),
              std::string::npos)
        << show.out;

    const CliRun set = run({"set", "unit.gvx", "governor.target_rpm_1=2100",
                            "governor.gear_ratio=9.25", "throttle.data_mode=tx_curve",
                            "channels.ch8=DG2", "servo.limit_point_1=120", "-o", "edited.gvx"});
    ASSERT_EQ(set.status, 0) << set.err;

    const CliRun writeRun = run({"--simulate", "write", "edited.gvx", "--yes"});
    ASSERT_EQ(writeRun.status, 0) << writeRun.err;
    EXPECT_NE(writeRun.out.find("governor.target_rpm_1          2000 -> 2100 rpm"),
              std::string::npos)
        << writeRun.out;
    // The write prints only the fields that changed, so a field it left alone must be absent.
    EXPECT_EQ(writeRun.out.find("governor.target_rpm_2"), std::string::npos) << "unchanged fields";

    const CliRun again = run({"--simulate", "--json", "read"});
    ASSERT_EQ(again.status, 0) << again.err;
    for (const char* shown : {"\"value\": 2100", "\"value\": 9.25", "\"value\": \"tx_curve\"",
                              "\"value\": \"DG2\"", "\"value\": 120"}) {
        EXPECT_NE(again.out.find(shown), std::string::npos) << shown;
    }
    // The factory record before the write and the edited one after it; the read before
    // the write found the first again and added nothing.
    EXPECT_EQ(backups().size(), 2U);
}

TEST_F(CliTest, DiffComparesFilesAndTheUnitFieldByField) {
    ASSERT_EQ(run({"defaults", "-o", "a.gvx"}).status, 0);
    ASSERT_EQ(run({"set", "a.gvx", "governor.gain=55", "-o", "b.gvx"}).status, 0);

    // diff exits 0 with no output for equal records, 1 with one line per differing field, and 2 on
    // an error.
    const CliRun same = run({"diff", "a.gvx", "a.gvx"});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.out, "");

    const CliRun different = run({"diff", "a.gvx", "b.gvx"});
    EXPECT_EQ(different.status, 1);
    EXPECT_EQ(different.out, "governor.gain                  40 -> 55 %\n");

    // Bits no field covers are compared too.
    std::vector<std::uint8_t> kept = TempFolder::readBytes(path("a.gvx"));
    // Sets a bit in a byte that belongs to no field; diff must still report it under its byte
    // number.
    kept[79] |= 0x02;
    TempFolder::writeBytes(path("kept.gvx"), kept);
    const CliRun bits = run({"--json", "diff", "a.gvx", "kept.gvx"});
    EXPECT_EQ(bits.status, 1);
    EXPECT_NE(bits.out.find("\"key\": \"byte 79\""), std::string::npos) << bits.out;

    // The simulated unit starts with the factory settings.
    const CliRun unitSame = run({"--simulate", "diff", "unit", "a.gvx"});
    EXPECT_EQ(unitSame.status, 0) << unitSame.err;
    // The order of the arguments fixes the direction of the arrow: the file's 55 goes to the
    // unit's 40.
    const CliRun unitDifferent = run({"--simulate", "diff", "b.gvx", "unit"});
    EXPECT_EQ(unitDifferent.status, 1) << unitDifferent.err;
    EXPECT_EQ(unitDifferent.out, "governor.gain                  55 -> 40 %\n");

    const CliRun missing = run({"diff", "a.gvx", "missing.gvx"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(oneLine(missing.err)) << missing.err;
}

TEST_F(CliTest, JsonRoundTripIsByteForByteAndTakesEdits) {
    TempFolder::writeBytes(path("odd.gvx"), oddRecord());
    const CliRun show = run({"show", "odd.gvx", "--json"});
    ASSERT_EQ(show.status, 0) << show.err;
    std::ofstream(path("odd.json")) << show.out;
    const CliRun back = run({"import", "odd.json", "-o", "back.gvx"});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(TempFolder::readBytes(path("back.gvx")), oddRecord());

    // An edited value is taken, range-checked, and only its own bits change.
    std::string edited = show.out;
    const std::string from = "\"value\": true";
    // The search starts at the telemetry key, so the first "value": true found after it is that
    // field's own value and not an earlier one.
    const std::size_t telemetry = edited.find(from, edited.find("\"comm.telemetry\""));
    ASSERT_NE(telemetry, std::string::npos);
    edited.replace(telemetry, from.size(), "\"value\": false");
    std::ofstream(path("edited.json")) << edited;
    ASSERT_EQ(run({"import", "edited.json", "-o", "edited.gvx"}).status, 0);
    std::vector<std::uint8_t> expected = oddRecord();
    // The import may clear exactly this one bit; every other byte of the odd record must stay as
    // it was.
    expected[80] &= static_cast<std::uint8_t>(~0x20);
    EXPECT_EQ(TempFolder::readBytes(path("edited.gvx")), expected);
}

// As File > Open does: the settings of the first record, whatever follows it.
TEST_F(CliTest, WriteTakesTheFirstRecordOfALongerFile) {
    ASSERT_EQ(run({"defaults", "-o", "a.gvx"}).status, 0);
    ASSERT_EQ(run({"set", "a.gvx", "governor.target_rpm_1=2345"}).status, 0);
    std::vector<std::uint8_t> longer = TempFolder::readBytes(path("a.gvx"));
    // Forty bytes of 0xEE past the record; write must ignore them.
    longer.resize(longer.size() + 40, 0xEE);
    TempFolder::writeBytes(path("long.gvx"), longer);
    const CliRun write = run({"--simulate", "write", "long.gvx", "--yes"});
    ASSERT_EQ(write.status, 0) << write.err;
    const std::vector<std::uint8_t> unit = unitRecord();
    ASSERT_GE(unit.size(), 84U);
    // Only bytes 6 to 83 are compared; the unit's record is not checked before or after that
    // range.
    EXPECT_TRUE(std::equal(longer.begin() + 6, longer.begin() + 84, unit.begin() + 6));
}

// Every name the listing prints is one --port takes; an empty listing is an error.
TEST_F(CliTest, EveryListedPortCanBeUsedAndNoneFoundSaysSo) {
    const CliRun help = run({"--help"});
    EXPECT_NE(help.out.find("d2xx:0"), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("not in this build"), std::string::npos) << help.out;
    const CliRun ports = run({"--simulate", "ports"});
    ASSERT_EQ(ports.status, 0) << ports.err;
    std::istringstream lines(ports.out);
    int listed = 0;
    for (std::string line; std::getline(lines, line); ++listed) {
        // The first word of each listing line is the name handed to --port.
        const std::string name = line.substr(0, line.find(' '));
        SCOPED_TRACE(name);
        const CliRun read = run({"--simulate", "--port", name, "read", "-o", "r.gvx"});
        EXPECT_EQ(read.status, 0) << read.err;
    }
    EXPECT_EQ(listed, 1);
    // An index past the single listed adapter fails with exit 2 and names the port it was given.
    const CliRun unlisted = run({"--simulate", "--port", "d2xx:1", "read", "-o", "r.gvx"});
    EXPECT_EQ(unlisted.status, 2);
    EXPECT_NE(unlisted.err.find("d2xx:1: the QB-7 is not connected"), std::string::npos)
        << unlisted.err;

    const CliRun none = run({"--simulate", "ports"}, "VARNEL_SIM_FAULT=no_adapter");
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.out, "");
    EXPECT_TRUE(oneLine(none.err)) << none.err;
    EXPECT_NE(none.err.find("no QB-7 adapter found"), std::string::npos) << none.err;
}

TEST_F(CliTest, BadInputEndsWithOneLineAndWritesNothing) {
    ASSERT_EQ(run({"defaults", "-o", "a.gvx"}).status, 0);
    std::vector<std::uint8_t> foreign = TempFolder::readBytes(path("a.gvx"));
    // Changing byte 1 makes a record the program refuses as foreign; the short and long files fail
    // the 85-byte size check from either side.
    foreign[1] = 0x8C;
    TempFolder::writeBytes(path("foreign.gvx"), foreign);
    TempFolder::writeBytes(path("short.gvx"), std::vector<std::uint8_t>(40, 0));
    std::vector<std::uint8_t> longer = TempFolder::readBytes(path("a.gvx"));
    longer.push_back(0);
    TempFolder::writeBytes(path("long.gvx"), longer);
    std::ofstream(path("broken.json")) << "{\"fields\": {";
    std::ofstream(path("range.json")) << R"({"fields": {"governor.gain": 101}})";
    std::ofstream(path("key.json")) << R"({"fields": {"governor.gains": 50}})";
    // The unit exists before any case runs, so that its record can be compared.
    ASSERT_EQ(run({"--simulate", "read"}).status, 0);
    const std::vector<std::uint8_t> unitBefore = unitRecord();

    struct Case {
        std::vector<std::string> args;
        std::string environment;
        std::string says;
    };
    const Case cases[] = {
        {{"set", "a.gvx", "governor.no_such=1", "-o", "out.gvx"}, "", "unknown key"},
        {{"set", "a.gvx", "governor.gain=55", "governor.target_rpm_1=4001", "-o", "out.gvx"},
         "",
         "outside 700..4000"},
        {{"set", "a.gvx", "governor.gear_ratio=8.001", "-o", "out.gvx"}, "", "two decimals"},
        {{"set", "a.gvx", "governor.gain", "-o", "out.gvx"}, "", "KEY=VALUE"},
        {{"set", "a.gvx", "unit.id=5", "-o", "out.gvx"}, "", "not a setting"},
        {{"set", "foreign.gvx", "governor.gain=55", "-o", "out.gvx"},
         "",
         "cannot be used with the Kelvo"},
        {{"show", "short.gvx"}, "", "85-byte"},
        {{"show", "long.gvx"}, "", "85-byte"},
        {{"import", "broken.json", "-o", "out.gvx"}, "", "not valid JSON"},
        {{"import", "range.json", "-o", "out.gvx"}, "", "outside 10..100"},
        {{"import", "key.json", "-o", "out.gvx"}, "", "unknown key"},
        {{"import", "a.json", "-o", "out.gvx"}, "", "cannot read"},
        {{"--simulate", "write", "foreign.gvx", "--yes"}, "", "cannot be used with the Kelvo"},
        {{"--simulate", "write", "a.gvx"}, "", "--yes"},
        {{"--simulate", "read", "-o", "out.gvx"},
         "VARNEL_SIM_FAULT=no_adapter",
         "the QB-7 is not connected"},
        {{"--simulate", "read", "-o", "out.gvx"}, "VARNEL_SIM_FAULT=no_reply", "read error"},
        {{"--simulate", "write", "a.gvx", "--yes"},
         "VARNEL_SIM_FAULT=no_adapter",
         "the QB-7 is not connected"},
        {{"--driver", "/nonexistent/lib.so", "read", "-o", "out.gvx"},
         "",
         "the QB-7 device driver is not installed"},
#ifndef _WIN32 // a tty has no Windows form: the D2XX library is the only way in there
        {{"--port", "/dev/varnel-no-such-tty", "read", "-o", "out.gvx"},
         "",
         "/dev/varnel-no-such-tty: the QB-7 is not connected"},
#endif
        {{"frobnicate"}, "", "frobnicate"},
        {{"read", "--bogus"}, "", "bogus"},
    };
    // Taken after every input file exists, so any file a failing case writes shows up as a
    // difference in the listing.
    const std::vector<std::string> filesBefore = entries();
    const std::vector<std::uint8_t> fileBefore = TempFolder::readBytes(path("a.gvx"));
    for (const Case& c : cases) {
        std::string name;
        for (const std::string& arg : c.args) {
            name += arg + " ";
        }
        // The trace names the case by its arguments joined with spaces, followed by the
        // environment.
        SCOPED_TRACE(name + c.environment);
        const CliRun result = run(c.args, c.environment);
        // Each case must end with exit 2 and one line on standard error containing its phrase, and
        // must change nothing: the folder, a.gvx and the unit's record all stay as before.
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(oneLine(result.err)) << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(entries(), filesBefore) << "a file was written";
        EXPECT_EQ(TempFolder::readBytes(path("a.gvx")), fileBefore);
        EXPECT_EQ(unitRecord(), unitBefore);
    }
}

TEST_F(CliTest, FailedWriteLeavesThePreviousRecordInTheBackups) {
    ASSERT_EQ(run({"defaults", "-o", "a.gvx"}).status, 0);
    ASSERT_EQ(run({"set", "a.gvx", "governor.gain=55"}).status, 0);
    const CliRun writeRun =
        run({"--simulate", "write", "a.gvx", "--yes"}, "VARNEL_SIM_FAULT=store_differently:40");
    EXPECT_EQ(writeRun.status, 2);
    EXPECT_NE(writeRun.err.find("write error"), std::string::npos) << writeRun.err;
    const auto kept = backups();
    ASSERT_EQ(kept.size(), 1U);
    std::vector<std::uint8_t> factory = TempFolder::readBytes(path("a.gvx"));
    // a.gvx with byte 60 set to 40 stands for the unit's record before the write; the single
    // backup must match it over bytes 6 to 83.
    factory[60] = 40;
    const std::vector<std::uint8_t> backup = TempFolder::readBytes(kept[0]);
    EXPECT_TRUE(std::equal(backup.begin() + 6, backup.begin() + 84, factory.begin() + 6));

    const CliRun list = run({"backups", "10775"});
    EXPECT_EQ(list.status, 0);
    // The listing gives the number, two spaces and the backup's path as UTF-8, one line per
    // backup.
    EXPECT_EQ(list.out, "10775  " + utf8Of(kept[0]) + "\n");
}
