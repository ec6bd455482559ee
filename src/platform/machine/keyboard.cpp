/*
 * Queues whole keys and hands them out in halves or at once. Both reads settle a scan code still
 * owed before touching the queue, so a caller may mix them.
 */
#include "platform/machine/keyboard.h"

namespace platform {

bool Keyboard::type(Key k, std::int64_t now_ms) {
    if (keys_.size() < kCapacity) {
        keys_.push_back(k);
        return true;
    }
    // Each drop restarts the gap, so drops 100 ms apart owe one beep however long they go on.
    if (!dropped_any_ || now_ms - last_drop_ms_ >= kBurstGapMs) beep_owed_ = true;
    dropped_any_ = true;
    last_drop_ms_ = now_ms;
    return false;
}

bool Keyboard::take_beep() {
    const bool owed = beep_owed_;
    beep_owed_ = false;
    return owed;
}

int Keyboard::read_code() {
    if (pending_scan_) {
        int code = *pending_scan_;
        pending_scan_.reset();
        return code;
    }
    Key k = keys_.front();
    keys_.pop_front();
    if (k.ascii == 0) pending_scan_ = k.scan;
    last_read_ = k.ascii != 0 ? k.ascii : (k.scan << 8);
    return k.ascii;
}

int Keyboard::read_key() {
    if (pending_scan_) {
        // last_read_ needs no update here: read_code stored this same value when it handed out the
        // 0.
        int code = *pending_scan_ << 8;
        pending_scan_.reset();
        return code;
    }
    Key k = keys_.front();
    keys_.pop_front();
    last_read_ = k.ascii != 0 ? k.ascii : (k.scan << 8);
    return last_read_;
}

}  // namespace platform
