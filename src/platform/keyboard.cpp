#include "platform/keyboard.h"

namespace platform {

int Keyboard::read_code() {
    if (pending_scan_) {
        int code = *pending_scan_;
        pending_scan_.reset();
        return code;
    }
    Key k = keys_.front();
    keys_.pop_front();
    if (k.ascii == 0) pending_scan_ = k.scan;
    return k.ascii;
}

int Keyboard::read_key() {
    if (pending_scan_) {
        int code = *pending_scan_ << 8;
        pending_scan_.reset();
        return code;
    }
    Key k = keys_.front();
    keys_.pop_front();
    return k.ascii != 0 ? k.ascii : (k.scan << 8);
}

}  // namespace platform
