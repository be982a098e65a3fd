#pragma once

#include <cstdio>
#include <string>

// Text on its way to a stream, written in large blocks: a million lines cost a handful of
// writes. The stream stays the caller's.
class Output {
public:
    explicit Output(std::FILE *paStream) : fStream(paStream) {}
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    // The text to append to; Output writes it out once enough has gathered.
    std::string &Text() { return fText; }
    // Effects: writes what has gathered once it is large enough to be worth a write.
    void WriteWhenFull();
    // Effects: writes everything gathered and flushes the stream; false when any write failed.
    bool Finish();

private:
    void Write();

    std::FILE *fStream;
    std::string fText;
    bool fFailed = false;
};
