// A scripted stand-in for ffmpeg, for exact chunk splits, pauses, exit codes and stops.
//
// It finds its input after "-i" and follows the script file beside it: INPUT.probe for a
// probe (no "-y" among the arguments), INPUT.convert for a conversion. With no script it
// writes nothing and exits 1. Every call appends its arguments, one per line, followed by a
// line "--", to INPUT.calls.
//
// Script lines:
//   write TEXT      write TEXT to standard error (\n, \r, \t and \\ are unescaped), flushed
//   sleep MS        pause
//   await PATH      pause until a file PATH exists (a test's gate)
//   output BYTES    create the output file (the last argument) with BYTES bytes
//   term CODE       from now on SIGTERM ends the program with exit code CODE
//   ignoreterm      from now on SIGTERM is ignored (only SIGKILL ends it)
//   hang            wait until killed
//   crash           die by SIGKILL
//   exit CODE       end with CODE
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

volatile std::sig_atomic_t termCode = -1;

void onTerm(int)
{
    _exit(termCode >= 0 ? termCode : 143);
}

std::string unescape(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string input;
    bool converting = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-i" && i + 1 < args.size())
            input = args[i + 1];
        if (args[i] == "-y")
            converting = true;
    }
    if (input.empty())
        return 1;
    {
        std::ofstream calls(input + ".calls", std::ios::app);
        for (const std::string &arg : args)
            calls << arg << '\n';
        calls << "--\n";
    }
    std::ifstream script(input + (converting ? ".convert" : ".probe"));
    if (!script)
        return 1;
    std::string line;
    while (std::getline(script, line)) {
        const size_t space = line.find(' ');
        const std::string verb = line.substr(0, space);
        const std::string rest
                = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (verb == "write") {
            const std::string text = unescape(rest);
            if (write(2, text.data(), text.size()) < 0)
                return 2;
        } else if (verb == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(rest.c_str())));
        } else if (verb == "await") {
            while (access(rest.c_str(), F_OK) != 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } else if (verb == "output" && !args.empty()) {
            std::ofstream out(args.back(), std::ios::binary);
            out << std::string(static_cast<size_t>(std::atol(rest.c_str())), 'x');
        } else if (verb == "term") {
            termCode = std::atoi(rest.c_str());
            std::signal(SIGTERM, onTerm);
        } else if (verb == "ignoreterm") {
            std::signal(SIGTERM, SIG_IGN);
        } else if (verb == "hang") {
            for (;;)
                pause();
        } else if (verb == "crash") {
            std::raise(SIGKILL);
        } else if (verb == "exit") {
            return std::atoi(rest.c_str());
        }
    }
    return 0;
}
