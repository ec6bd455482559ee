/*
 * Runs one decoder over the input and hands each frame to the outputs that still want it. The
 * constructor opens the file, add() collects outputs, and run() compares their places, calls
 * decode() and then finishes each output. Entry's `live` decides who is begun and fed, `failed`
 * keeps a failure for the final verdict, and `status_` gathers the exit status.
 */
#include "pass.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "flic/decoder.h"

namespace flicdump {

Pass::Pass(const char* path) : path_(path) {
    file_ = open_plain_file(path, reason_);
    if (file_ == nullptr) return;
    struct stat st;
    if (::fstat(fileno(file_), &st) == 0) input_ = {st.st_dev, st.st_ino};
    source_ = std::make_unique<StdioSource>(file_);
    // Not reported here: when an output takes frames, decode() opens the source again and reports
    // the error then. Resetting the header leaves no half-read values for the outputs.
    if (flic::read_header(*source_, header_) != flic::Error::ok) header_ = {};
}

Pass::~Pass() {
    // Outputs go first, as begin() gave them the source; the stream is closed last, as the source
    // reads from it without owning it.
    outputs_.clear();
    source_.reset();
    if (file_ != nullptr) std::fclose(file_);
}

void Pass::add(std::string option, std::unique_ptr<FrameSink> output) {
    outputs_.push_back({std::move(option), std::move(output)});
}

// Each message once: the listing and the pass may meet the same damage.
void Pass::report(const std::string& message) {
    if (std::find(reported_.begin(), reported_.end(), message) != reported_.end()) return;
    reported_.push_back(message);
    std::fprintf(stderr, "flicdump: %s\n", message.c_str());
}

bool Pass::shares_a_place(const std::vector<std::vector<Place>>& places) {
    for (std::size_t a = 0; a < places.size(); ++a) {
        for (std::size_t b = a + 1; b < places.size(); ++b) {
            for (const Place& one : places[a]) {
                for (const Place& other : places[b]) {
                    if (!same_place(one, other)) continue;
                    report(other.name + ": " + outputs_[a].option + " and " + outputs_[b].option +
                           " would both write there");
                    return true;
                }
            }
        }
    }
    return false;
}

// Frames in play order to every output still taking them, up to the last one any asks for.
void Pass::decode() {
    // Without a live output that takes frames the decoder is never opened, and begin() gets the
    // constructor's header instead.
    const bool frames = std::any_of(outputs_.begin(), outputs_.end(), [](const Entry& e) {
        return e.live && e.output->takes_frames();
    });
    flic::Decoder decoder;
    const flic::Error opened = frames ? decoder.open(*source_) : flic::Error::ok;
    const flic::Header* header = !frames                     ? &header_
                                 : opened == flic::Error::ok ? &decoder.header()
                                                             : nullptr;
    long last = 0;
    for (Entry& entry : outputs_) {
        if (!entry.live) continue;
        // Called even when the decoder could not open the file, with a null header, so that an
        // output can still do what needs no frames.
        if (!entry.output->begin(*source_, header)) {
            report(entry.output->failure());
            status_ = 1;
            entry.live = false;
            entry.failed = true;
            continue;
        }
        entry.wanted = header != nullptr ? entry.output->wanted(*header) : 0;
        last = std::max(last, entry.wanted);
    }
    if (opened != flic::Error::ok) {
        report(file_problem(path_, opened, header_));
        status_ = 1;
        return;
    }
    for (long index = 1; index <= last; ++index) {
        if (flic::Error e = decoder.next_frame(); e != flic::Error::ok) {
            report(path_ + ": frame " + std::to_string(index) + ": " + flic::error_text(e));
            status_ = 1;
            return;
        }
        const RgbPalette palette = widened(decoder.palette());
        const ShownFrame shown{decoder.frame_number(), index,   decoder.width(), decoder.height(),
                               decoder.pixels(),       palette, decoder.delay()};
        // Whether some output wants a later frame. If A wants 5 frames and B wants 20, and B fails
        // at 12, A is skipped, `any` stays false and decoding stops there.
        bool any = false;
        for (Entry& entry : outputs_) {
            if (!entry.live || index > entry.wanted) continue;
            if (!entry.output->add(shown)) {
                // The reason is not reported yet, because finish() may add to it; run() reports it
                // afterwards.
                entry.live = false;
                entry.failed = true;
                continue;
            }
            any = any || index < entry.wanted;
        }
        if (!any) return;
    }
}

// Where every output writes, looked up once before anything is written.
int Pass::run() {
    std::vector<std::vector<Place>> places;
    for (const Entry& entry : outputs_) places.push_back(entry.output->places());
    if (shares_a_place(places)) return 2;
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
        Entry& entry = outputs_[i];
        for (const Place& place : places[i]) {
            if (!is_file(place, input_)) continue;
            // Only this output is dropped: with `live` false it is neither begun nor fed, while
            // the others go on.
            report(place.name + ": is the file being read");
            entry.live = false;
            status_ = 1;
            break;
        }
    }
    decode();
    for (Entry& entry : outputs_) {
        // finish() stands first in the test so that it also runs for an output that has failed.
        if (entry.output->finish() && !entry.failed) continue;
        if (!entry.output->failure().empty()) report(entry.output->failure());
        status_ = 1;
    }
    return status_;
}

}  // namespace flicdump
