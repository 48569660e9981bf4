/*
 * Checks what a file logger stores, by driving real loggers on "media.log" and comparing the bytes
 * left on disk. A test first writes the settings to "_logger", then builds the logger, pushes
 * scopes, sets levels and sends items. The table-driven tests let log_of do this and read the file
 * once the logger is destroyed; others keep a logger open to look at the file or the gate midway.
 * The later tests starve the logger of memory, give it a log it cannot open, or hand it whole
 * lines built beforehand.
 */
#include "log/file_logger.h"
#include "log/formatted_line.h"
#include "log/log_format.h"
#include "platform/platform.h"
#include "tests/unit/log/failing_allocation.h"
#include "tests/unit/log/log_test_support.h"

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <locale>
#include <memory>
#include <vector>

namespace media {

namespace {

// A logger on "media.log" under the given settings; the file is read after the logger is gone.
class FileLoggerTest : public InTempDirectory {
protected:
    // Returns the whole stored file, which log_body_is then compares with the expected lines. The
    // callback gets a logger with no scope pushed, so a test that pushes none sees an empty name
    // before the colon.
    std::string log_of(const std::string& settings, const std::function<void(Logger&)>& write) {
        write_file("_logger", settings);
        {
            // The inner block ends the logger's life before the read, so whatever its destructor
            // writes is in the returned text too.
            FileLogger logger("media.log");
            write(logger);
        }
        return read_file("media.log");
    }
};

struct LineCase {
    const char* what;
    const char* settings;
    std::function<void(Logger&)> write;
    // A std::string and not a char pointer, because one case expects a NUL in the middle of its
    // line.
    std::string body;
};

// Lets the test framework print a failing case by its description.
std::ostream& operator<<(std::ostream& out, const LineCase& c) { return out << c.what; }

class LineTest : public FileLoggerTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineTest, WritesExactly) {
    const LineCase& c = GetParam();
    EXPECT_TRUE(log_body_is(log_of(c.settings,
                                   [&](Logger& log) {
                                       // Each case starts with this one scope on the stack, so
                                       // cases that pop or push count from a depth of one.
                                       log.push_scope("Scope");
                                       c.write(log);
                                   }),
                            c.body));
}

// Settings of "" leave the threshold at its default, under which levels 0 and 1 are dropped and
// level 2 is written; "level=0" lets all three through.
const LineCase line_cases[] = {
    {"level words", "level=0",
     [](Logger& log) {
         // Five levels give four lines: 7 has no word of its own and shows as "default", while -1
         // lies below the threshold of 0 and is dropped.
         for (int level : {0, 1, 2, 7, -1}) log.set_level(level) << "x" << std::endl;
     },
     "info:    Scope: x\nwarning: Scope: x\nerror:   Scope: x\ndefault: Scope: x\n"},
    {"threshold 2 drops lower levels", "",
     [](Logger& log) {
         log.set_level(0) << "info" << std::endl;
         log.set_level(1) << "warning" << std::endl;
         log.set_level(2) << "NLStartSimple: failed(" << 900 << ')' << std::endl;
     },
     "error:   Scope: NLStartSimple: failed(900)\n"},
    {"end of line alone is the prefix", "level=0", [](Logger& log) { log.set_level(0) << std::endl; },
     "info:    Scope: \n"},
    {"level persists across lines", "",
     [](Logger& log) {
         // The second line sets no level, so it shows that the level outlives the end of a line.
         log.set_level(2) << "a" << std::endl;
         log << "b" << std::endl;
     },
     "error:   Scope: a\nerror:   Scope: b\n"},
    {"level change mid-line keeps the word", "level=0",
     [](Logger& log) {
         log.set_level(0) << "a";
         // The word is fixed when the line begins: "b" joins the info line although the level is
         // now 2, and only the next line, "c", starts with the error word.
         log.set_level(2) << "b" << std::endl;
         log << "c" << std::endl;
     },
     "info:    Scope: ab\nerror:   Scope: c\n"},
    {"dropped end of line leaves the line open", "",
     [](Logger& log) {
         log.set_level(2) << "a";
         // The gate applies to std::endl as to other items. At level 0 it is dropped, so no
         // newline is stored and "b" continues the line begun by "a", with no second prefix.
         log.set_level(0) << std::endl;
         log.set_level(2) << "b" << std::endl;
     },
     "error:   Scope: ab\n"},
    {"flush and ends do not end the line", "level=0",
     [](Logger& log) { log.set_level(0) << "a" << std::flush << "b" << std::ends << "c" << std::endl; },
     std::string("info:    Scope: ab\0c\n", 21)},
    {"newline inside a text begins no line", "level=0",
     [](Logger& log) { log.set_level(0) << "a\nb" << '\n'
                                        << "c" << std::endl; }, "info:    Scope: a\nb\nc\n"},
    {"string up to its first NUL", "level=0",
     [](Logger& log) { log.set_level(0) << std::string("ab\0cd", 5) << "|" << std::string() << std::endl; },
     "info:    Scope: ab|\n"},
    {"a null text writes nothing and keeps the log going", "level=0",
     [](Logger& log) { log.set_level(0) << "a" << static_cast<const char*>(nullptr) << "b" << std::endl; },
     "info:    Scope: ab\n"},
    {"numbers and chars", "level=0",
     [](Logger& log) {
         // Doubles come out with six significant digits and no trailing zeros, as a stream prints
         // them by default: 3.14159265 becomes 3.14159 and 100.0 becomes 100.
         log.set_level(0) << -5 << ' ' << 4294967295u << ' ' << 3.14159265 << ' ' << 1e20 << ' ' << 0.5 << ' ' << 100.0
                          << std::endl;
     },
     "info:    Scope: -5 4294967295 3.14159 1e+20 0.5 100\n"},
    {"base stays until set again", "level=0",
     [](Logger& log) {
         // Base 16 carries over the end of the line: 11 prints as b and 255 as ff, then 171 on the
         // next line as ab, until base 10 makes the last 11 decimal again.
         log.set_level(0) << log_base(16) << 11 << ' ' << 255u << std::endl;
         log << 171 << log_base(10) << ' ' << 11 << std::endl;
     },
     "info:    Scope: b ff\ninfo:    Scope: ab 11\n"},
    {"dropped base change is lost", "",
     [](Logger& log) {
         // The manipulator meets the gate like any item. Dropped at level 0, it leaves the base at
         // 10, so the 11 below is not printed as b.
         log.set_level(0) << log_base(16) << std::endl;
         log.set_level(2) << 11 << std::endl;
     },
     "error:   Scope: 11\n"},
    {"base change first in a line writes the prefix", "",
     [](Logger& log) {
         // The base is changed before any text of the line, and 26 must still follow the prefix as
         // 1a, with the prefix itself intact.
         log.set_level(2) << log_base(16);
         log << 26 << log_base(10) << std::endl;
     },
     "error:   Scope: 1a\n"},
    {"integers at the edges of every base", "level=0",
     [](Logger& log) {
         log.set_level(0) << 0 << ' ' << INT_MIN << ' ' << INT_MAX << ' ' << 0u << std::endl;
         // Negative values in base 16 and 8 print as their 32-bit two's complement pattern: -1 is
         // ffffffff in hexadecimal and 37777777777 in octal, with no minus sign.
         log << log_base(16) << -1 << ' ' << INT_MIN << ' ' << 0xabcdefu << std::endl;
         log << log_base(8) << -1 << ' ' << 8 << ' ' << 511u << log_base(10) << ' ' << -1 << std::endl;
     },
     "info:    Scope: 0 -2147483648 2147483647 0\ninfo:    Scope: ffffffff 80000000 abcdef\n"
     "info:    Scope: 37777777777 10 777 -1\n"},
    {"format state beyond the base is the stream's", "level=0",
     [](Logger& log) {
         // These flags show in different places: 5 gets a plus sign, and 255 in base 16 gets the
         // prefix and capitals of 0XFF. Once they are cleared the same value is ff.
         constexpr auto marks = std::ios_base::showbase | std::ios_base::uppercase | std::ios_base::showpos;
         const auto width = [](int w) { return IntManipulator{[](std::ios_base& s, int n) { s.width(n); }, w}; };
         const auto marked = [](bool on) {
             return IntManipulator{[](std::ios_base& s, int n) {
                                       if (n)
                                           s.setf(marks);
                                       else
                                           s.unsetf(marks);
                                   },
                                   on};
         };
         // A width holds for one item only. The 7, "b" and 'c' are each padded to four columns,
         // and the last 7, with no width before it, follows directly.
         log.set_level(0) << "a" << width(4) << 7 << width(4) << "b" << width(4) << 'c' << 7 << std::endl;
         log << marked(true) << 5 << log_base(16) << ' ' << 255u << marked(false) << ' ' << 255u << log_base(10)
             << std::endl;
         // std::endl does not use up a width, so this one waits for the next formatted item, the
         // level word of the following line. That word takes nine columns, hence the three spaces
         // before "info:".
         log << "d" << width(12) << std::endl;
         log << "e" << std::endl;
     },
     "info:    Scope: a   7   b   c7\ninfo:    Scope: +5 0XFF ff\ninfo:    Scope: d\n   info:    Scope: e\n"},
    {"innermost scope names the line", "level=0",
     [](Logger& log) {
         log.push_scope("load_config");
         log.set_level(0) << "inner" << std::endl;
         log.pop_scope();
         log.set_level(0) << "outer" << std::endl;
     },
     "info:    load_config: inner\ninfo:    Scope: outer\n"},
    {"scope changes pass no gate", "",
     [](Logger& log) {
         // Pushes and pops take effect whatever the level: A names the kept line although the line
         // after its push was dropped.
         log.push_scope("A");
         log.set_level(0) << "dropped" << std::endl;
         log.push_scope("B");
         log.pop_scope();
         log.set_level(2) << "kept" << std::endl;
     },
     "error:   A: kept\n"},
    {"empty stack gives an empty scope name, pop on it does nothing", "level=0",
     [](Logger& log) {
         // The first pop removes the scope every case starts with and the second meets an empty
         // stack. The later push must then work as usual, so the extra pop may not leave a
         // negative depth behind.
         log.pop_scope();
         log.pop_scope();
         log.set_level(0) << "none" << std::endl;
         log.push_scope("Again");
         log.set_level(0) << "again" << std::endl;
     },
     "info:    : none\ninfo:    Again: again\n"},
};

INSTANTIATE_TEST_SUITE_P(Lines, LineTest, ::testing::ValuesIn(line_cases),
                         [](const ::testing::TestParamInfo<LineCase>& param_info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // index is used instead of the description with its spaces.
                             return "case" + std::to_string(param_info.index);
                         });

TEST_F(FileLoggerTest, EachCompletedLineReachesTheFileAtOnce) {
    write_file("_logger", "level=0");
    FileLogger logger("media.log");
    logger.push_scope("S");
    // The opening line waits for the first completed line.
    EXPECT_EQ(read_file("media.log"), "");
    logger.set_level(0) << "a";
    // Text of an open line stays in memory until a flush or the end of the line, so the file is
    // still empty here.
    EXPECT_EQ(read_file("media.log"), "");
    logger << std::flush;
    const std::string after_flush = read_file("media.log");
    // Skips the opening line by cutting after the first stored newline; what remains is the
    // unfinished line, prefix included, brought to the file by std::flush alone.
    EXPECT_EQ(after_flush.substr(after_flush.find(stored("\n")) + stored("\n").size()), "info:    S: a");
    logger << "b" << std::endl;
    // The end of the line adds just the rest, so the part already flushed is not written twice.
    EXPECT_EQ(read_file("media.log"), after_flush + stored("b\n"));
}

TEST_F(FileLoggerTest, NumbersIgnoreTheGlobalLocale) {
    // Under this locale a stream would print 1234567 as 1.234.567 and 2.5 as 2,5, so a logger that
    // followed it would fail the comparison below.
    struct Grouping : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // The locale takes ownership of the facet and deletes it. It becomes global before log_of
    // builds the logger, since a stream picks up the global locale when it is constructed.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Grouping));
    const std::string log =
        log_of("level=0", [](Logger& logger) { logger.set_level(0) << 1234567 << ' ' << 2.5 << std::endl; });
    // The global locale is shared by the whole process, so it is put back before other tests run.
    std::locale::global(previous);
    EXPECT_TRUE(log_body_is(log, "info:    : 1234567 2.5\n"));
}

TEST_F(FileLoggerTest, LogThatCannotBeOpenedDropsEverything) {
    // A directory under the log's name makes opening it as a file fail.
    std::filesystem::create_directory("media.log");
    write_file("_logger", "level=0");
    {
        FileLogger logger("media.log");
        logger.push_scope("S");
        // Level 2 passes the threshold, so the line is lost to the failed open and not to the
        // gate.
        logger.set_level(2) << "lost" << std::endl;
    }
    EXPECT_TRUE(std::filesystem::is_directory("media.log"));
    EXPECT_TRUE(std::filesystem::is_empty("media.log"));
}

// A second module in the folder (another host process) must neither empty the running log nor
// write into it: it drops everything, as with any log it cannot open, and the first writes on.
TEST_F(FileLoggerTest, SecondWriterOfTheLogDropsEverythingAndLeavesTheFirstWhole) {
    write_file("_logger", "level=0");
    {
        FileLogger first("media.log");
        first.push_scope("First");
        first.set_level(0) << "before" << std::endl;
        EXPECT_TRUE(platform::held_by_sole_writer("media.log"));
        {
            // The inner block covers the second logger's whole life, so its construction, its line
            // and its destruction all happen between the two lines of the first.
            FileLogger second("media.log");
            second.push_scope("Second");
            second.set_level(2) << "lost" << std::endl;
        }
        first.set_level(0) << "after" << std::endl;
    }
    // The hold lasts as long as the first logger and must end with it.
    EXPECT_FALSE(platform::held_by_sole_writer("media.log"));
    EXPECT_TRUE(log_body_is(read_file("media.log"), "info:    First: before\ninfo:    First: after\n"));
}

TEST_F(FileLoggerTest, NoMemoryForAScopeNameKeepsPushAndPopBalanced) {
    const std::string body = log_of("level=0", [](Logger& log) {
        log.push_scope("Outer");
        // Built while memory is still available, so that the only allocation to fail is the one
        // inside push_scope.
        const std::string long_name = "a scope name too long to fit in the string itself";
        {
            FailingAllocation no_memory;
            log.push_scope(long_name);
        }
        // Memory is back, but the name is gone for good: the scope counts as pushed and shows as
        // empty.
        log.set_level(0) << "lost name" << std::endl;
        // A scope pushed above the lost one shows as empty too, even though its name could be
        // stored. The two pops below then undo both pushes, and Outer names the line again.
        log.push_scope("Inner");
        log.set_level(0) << "above the lost one" << std::endl;
        log.pop_scope();
        log.pop_scope();
        log.set_level(0) << "outer again" << std::endl;
    });
    EXPECT_TRUE(
        log_body_is(body, "info:    : lost name\ninfo:    : above the lost one\ninfo:    Outer: outer again\n"));
}

// Without any memory every operation still works: a line longer than any before it is stored
// whole whatever item ends it, and the lines after it carry their own level and scope.
TEST_F(FileLoggerTest, EveryOperationWorksWithoutMemory) {
    // One item to send in the middle of an overlong line, and the text it adds there; items that
    // change only state add nothing.
    struct Case {
        const char* what;
        std::function<void(Logger&)> item;
        const char* shows;
    };
    const Case cases[] = {
        {"string", [](Logger& log) { log << std::string("s"); }, "s"},
        {"text", [](Logger& log) { log << "t"; }, "t"},
        {"char", [](Logger& log) { log << 'c'; }, "c"},
        {"unsigned", [](Logger& log) { log << 7u; }, "7"},
        {"int", [](Logger& log) { log << -7; }, "-7"},
        {"double", [](Logger& log) { log << 2.5; }, "2.5"},
        {"base", [](Logger& log) { log << log_base(16) << 255 << log_base(10); }, "ff"},
        {"flush", [](Logger& log) { log << std::flush; }, ""},
        {"level", [](Logger& log) { log.set_level(2); }, ""},
        {"scope", [](Logger& log) { log.push_scope("Inner"); }, ""},
        {"pop", [](Logger& log) { log.pop_scope(); }, ""},
    };
    // Made before allocations start to fail, so that the test itself needs no memory inside the
    // starved block.
    const std::string long_text(3000, 'x');
    for (const Case& c : cases) {
        write_file("_logger", "level=0");
        const bool pushes = std::string(c.what) == "scope";
        {
            FileLogger logger("media.log");
            logger.push_scope("Outer");
            logger.push_scope("Middle");
            // An ordinary line first, so that the long one cannot rely on room gained from an
            // earlier line of its size.
            logger.set_level(0) << "short" << std::endl;
            {
                FailingAllocation no_memory;
                // From here to the end of the block every allocation throws, so the long text, the
                // item, the end of the line and the line after it must all be stored without one.
                logger.set_level(0) << long_text;
                c.item(logger);
                logger << std::endl;
                logger.set_level(0) << "after" << std::endl;
                // Pops while memory is still refused, to cover undoing a push made in that state.
                if (pushes) logger.pop_scope();
            }
        }
        // The line after carries the scope the item left on top: popping Middle uncovers Outer,
        // pushing puts Inner there, and the other items leave Middle.
        const std::string scope_after = std::string(c.what) == "pop" ? "Outer" : pushes ? "Inner" : "Middle";
        // A level set inside the line changes the gate, not the word already written.
        EXPECT_TRUE(log_body_is(read_file("media.log"), "info:    Middle: short\ninfo:    Middle: " + long_text +
                                                            c.shows + "\ninfo:    " + scope_after + ": after\n"))
            << c.what;
    }
}

TEST_F(FileLoggerTest, ClosingLineIsWrittenWithoutMemory) {
    write_file("_logger", "level=0");
    auto logger = std::make_unique<FileLogger>("media.log");
    logger->push_scope("S");
    logger->set_level(0) << "a" << std::endl;
    {
        FailingAllocation no_memory;
        // Runs the destructor while every allocation fails. The file is read after the block,
        // because reading it needs memory.
        logger.reset();
    }
    EXPECT_TRUE(log_body_is(read_file("media.log"), "info:    S: a\n"));
}

// would_write answers what the next item would meet: the level in force against the threshold,
// the switch, the cap, a log that could not be opened. silent answers whether any line of the
// module's levels can ever be written again, whatever level is in force.
TEST_F(FileLoggerTest, WouldWriteAndSilentAnswerWhatTheNextItemMeets) {
    struct Case {
        const char* settings;
        int level;
        bool writes;
        bool silent;
    };
    // The two answers can differ. With level=3, level 7 passes the gate, yet the log counts as
    // silent because levels 0 to 2 all lie below the threshold. With no settings, level 1 is
    // refused, but the log is not silent since level 2 would still be written.
    const Case cases[] = {
        {"level=0", 0, true, false},
        {"level=0", 2, true, false},
        {"", 1, false, false},
        {"", 2, true, false},
        {"level=2", -1, false, false},
        {"level=3", 7, true, true},
        {"level=3", 2, false, true},
        {"level=0\nenabled=false", 2, false, true},
        {"level=0\nmax_size=0", 0, false, true},
    };
    for (const Case& c : cases) {
        write_file("_logger", c.settings);
        // Lives for one round only, so its hold on "media.log" ends before the next round opens
        // the same file.
        FileLogger logger("media.log");
        logger.set_level(c.level);
        EXPECT_EQ(logger.would_write(), c.writes) << c.settings << " at level " << c.level;
        EXPECT_EQ(logger.silent(), c.silent) << c.settings;
    }
    // With max_size=1 the cap is 1048576 bytes as stored.
    write_file("_logger", "level=0\nmax_size=1");
    FileLogger capped("media.log");
    capped.set_level(0);
    EXPECT_TRUE(capped.would_write());
    EXPECT_FALSE(capped.silent());
    // The text alone is as long as the cap, so with its prefix it leaves no room. The level that
    // passed just before is now refused, and since the cap shuts out every level the log is silent
    // as well.
    capped << std::string(1048576, 'x') << std::endl;
    EXPECT_FALSE(capped.would_write());
    EXPECT_TRUE(capped.silent());
}

TEST_F(FileLoggerTest, LogThatCannotBeOpenedIsSilent) {
    std::filesystem::create_directory("media.log");
    write_file("_logger", "level=0");
    FileLogger logger("media.log");
    // Uses a level that passes the threshold, so both answers can only come from the failed open.
    logger.set_level(2);
    EXPECT_FALSE(logger.would_write());
    EXPECT_TRUE(logger.silent());
}

// A line handed over whole is stored as its items and std::endl would be, in every state a line
// can meet: at line start or continuing an open line, dropped by the level, with a NUL, a
// newline or a null text inside, under a scope name with a newline, after whole lines at other
// levels and under other scopes (whose prefix the logger keeps), under a scope name too long to
// keep.
TEST_F(FileLoggerTest, WholeLineWritesWhatItsItemsWould) {
    const std::string long_scope(60, 's');
    // The items fill a line on their own, and before brings the logger into the state the line
    // will meet. The body holds everything stored, including lines written by before.
    struct Case {
        const char* what;
        std::function<void(FormattedLine&)> items;
        std::function<void(Logger&)> before;
        std::string body;
    };
    const Case cases[] = {
        {"items and numbers",
         [](FormattedLine& l) {
             l.text("id ");
             l.number(4294967295u);
             l.text(" ");
             l.number(-12);
         },
         [](Logger& log) { log.set_level(0); }, "info:    S: id 4294967295 -12\n"},
        {"continues an open line", [](FormattedLine& l) { l.text("b"); }, [](Logger& log) { log.set_level(2) << "a"; },
         "error:   S: ab\n"},
        {"dropped by the level", [](FormattedLine& l) { l.text("lost"); }, [](Logger& log) { log.set_level(-1); }, ""},
        {"a base switch alone is the prefix",
         [](FormattedLine& l) {
             // Two base switches print no characters, yet the line is not empty of items: it still
             // gets its prefix and its newline.
             l.base(16);
             l.base(10);
         },
         [](Logger& log) { log.set_level(0); }, "info:    S: \n"},
        {"text up to its NUL, a null text, a newline inside",
         [](FormattedLine& l) {
             // The text ends at the NUL, so only "a" is taken; the null adds nothing, and "c"
             // follows directly.
             l.text("a\0b");
             l.text(nullptr);
             l.text("c\nd");
         },
         [](Logger& log) { log.set_level(0); }, "info:    S: ac\nd\n"},
        {"a scope with a newline", [](FormattedLine& l) { l.text("b"); },
         [](Logger& log) {
             log.push_scope("T\nU");
             log.set_level(0);
         },
         "info:    T\nU: b\n"},
        {"the scope with a newline on top again after an inner one", [](FormattedLine& l) { l.number(7); },
         [](Logger& log) {
             log.push_scope("T\nU");
             log.push_scope("V");
             // Makes V the last scope to name a line, so that the prefix for the outer scope has
             // to be right again after the pop.
             log.set_level(0) << "in V" << std::endl;
             log.pop_scope();
         },
         "info:    V: in V\ninfo:    T\nU: 7\n"},
        {"after whole lines at other levels and under another scope", [](FormattedLine& l) { l.text("b"); },
         [](Logger& log) {
             // Each whole line differs from the one before it in level or scope: error under S,
             // error under T, info under T, then info under S. A prefix reused without checking
             // both would show the wrong word or name.
             FormattedLine other;
             other.text("x");
             log.set_level(2).write_line(other);
             log.push_scope("T");
             log.write_line(other);
             log.set_level(0).write_line(other);
             log.pop_scope();
         },
         "error:   S: x\nerror:   T: x\ninfo:    T: x\ninfo:    S: b\n"},
        {"a scope name too long to keep", [](FormattedLine& l) { l.text("b"); },
         [&](Logger& log) {
             log.push_scope(long_scope);
             log.set_level(0);
         },
         "info:    " + long_scope + ": b\n"},
    };
    for (const Case& c : cases) {
        FormattedLine line;
        // The line is filled before its logger exists, so its content cannot depend on the
        // logger's level, scope or base.
        c.items(line);
        ASSERT_TRUE(line.fits()) << c.what;
        EXPECT_TRUE(log_body_is(log_of("level=0\n",
                                       [&](Logger& log) {
                                           log.push_scope("S");
                                           c.before(log);
                                           log.write_line(line);
                                       }),
                                c.body))
            << c.what;
    }
}

// A whole line's store copies the kept prefix and the line in whole words: every length of each
// modulo a word, the longest prefix that is kept and the fullest formatted line come out exactly,
// the first line under a scope making the prefix and the second reusing it.
TEST_F(FileLoggerTest, WholeLinesOfEveryLengthComeOutExactly) {
    // A prefix is the level word, the scope name and the separator, so the longest name that can
    // be kept is the capacity less the other two.
    const std::size_t longest_kept_scope =
        FileLogger::kept_prefix_capacity - log_level_word_length - std::strlen(log_scope_separator);
    std::vector<std::string> bodies;
    // Each length gets its own letter, an empty body, then "b", "cc" and so on, so that a line
    // stored with the wrong length or in the wrong place stands out.
    for (std::size_t length = 0; length <= 8; ++length)
        bodies.push_back(std::string(length, static_cast<char>('a' + length)));
    bodies.push_back(std::string(FormattedLine::capacity, 'z'));
    // With nine columns for the level word and two for the separator, names of one to four
    // characters give prefixes of 12 to 15 bytes, which covers each remainder modulo four.
    for (const std::size_t scope_length :
         {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(4), longest_kept_scope}) {
        const std::string scope(scope_length, 's');
        std::string expected;
        for (const std::string& body : bodies)
            for (int twice = 0; twice < 2; ++twice) expected += "info:    " + scope + ": " + body + "\n";
        EXPECT_TRUE(log_body_is(log_of("level=0\n",
                                       [&](Logger& log) {
                                           log.push_scope(scope);
                                           log.set_level(level_info);
                                           for (const std::string& body : bodies) {
                                               FormattedLine line;
                                               // Given with its size, which may be zero for the
                                               // first body and is the full capacity for the last.
                                               line.fixed(body.data(), body.size());
                                               log.write_line(line);
                                               log.write_line(line);
                                           }
                                       }),
                                expected))
            << "scope of " << scope_length;
    }
}

// A line has two separate limits, the length of its text and the number of its items, and each is
// tried at its exact edge and one past it.
TEST(FormattedLine, ALineThatDoesNotFitIsMarkedSo) {
    FormattedLine line;
    const std::string long_text(FormattedLine::capacity, 'x');
    line.text(long_text.c_str());
    EXPECT_TRUE(line.fits());
    // Adding nothing to a full line must not count as overflow.
    line.text("");
    EXPECT_TRUE(line.fits());
    line.text("y");
    EXPECT_FALSE(line.fits());
    FormattedLine many;
    // Repeated switches to the same base each take up an item, so they reach the item limit
    // without adding text.
    for (std::size_t i = 0; i < FormattedLine::max_items; ++i) many.base(16);
    EXPECT_TRUE(many.fits());
    many.base(10);
    EXPECT_FALSE(many.fits());
}

TEST_F(FileLoggerTest, CreateLoggerGivesNullOnlyWithoutMemory) {
    write_file("_logger", "level=0");
    std::unique_ptr<Logger> logger;
    // Allow ever more allocations until construction succeeds: every earlier failure is a null.
    for (int allowed = 0; !logger; ++allowed) {
        // Stops the loop should construction never succeed. It stands before the limit is set, so
        // the check cannot use up any of the allowance.
        ASSERT_LT(allowed, 1000);
        // Each round moves the point of failure one allocation further into create_logger, so
        // every allocation on the way to success gets its turn to fail. The limit ends with the
        // round.
        FailingAllocation limit(allowed);
        logger.reset(create_logger("media.log"));
    }
    // The first one is gone before the next opens the log: a second writer could not open it.
    logger.reset();
    // The argument is evaluated before reset deletes the old logger, so this call cannot be merged
    // with the one above.
    logger.reset(create_logger("media.log"));
    ASSERT_TRUE(logger);
    logger->push_scope("S");
    // A whole line in a normal log shows that the failed attempts left nothing behind that blocks
    // a later logger.
    logger->set_level(0) << "whole" << std::endl;
    logger.reset();
    EXPECT_TRUE(log_body_is(read_file("media.log"), "info:    S: whole\n"));
}

}  // namespace

}  // namespace media
