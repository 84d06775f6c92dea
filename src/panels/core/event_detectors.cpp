/*
 * Turns the G-sensor samples behind each video frame into events. GSensorView resolves a frame to
 * its sample and checks that the reference lies inside the sample span. Classify maps one sample
 * to an event kind for each detector, and TestEventStart compares a frame with the one before to
 * tell a new event from a continuing one. BuildEventList walks all frames using the map switches,
 * and FindNextEvent and FindPreviousEvent walk that list using the graph switches, wrapping around
 * when nothing lies beyond the cursor. The remaining functions map kinds, axes and peak G to
 * drawing styles.
 */
#include "panels/core/event_detectors.h"

#include <cmath>

namespace quorva {

int GSensorView::SampleIndexOf(const GSensorSample* sample) const {
    if (sample == nullptr || samples.empty()) return -1;
    // std::less gives a total order over pointers even when the sample does not point into this
    // span, where the built-in < would not be defined.
    const std::less<const GSensorSample*> before;
    const GSensorSample* first = samples.data();
    const GSensorSample* end = first + samples.size();
    // The valid range is [first, end), so a pointer equal to end is refused.
    if (before(sample, first) || !before(sample, end)) return -1;
    return static_cast<int>(sample - first);
}

const GSensorSample* GSensorView::SampleOfFrame(int64_t frame) const {
    if (frame < 0 || frame >= static_cast<int64_t>(frameIndex.size())) return nullptr;
    const GSensorSample* sample = frameIndex[static_cast<size_t>(frame)];
    // A frame index entry that points outside the samples is treated like a missing frame.
    return SampleIndexOf(sample) < 0 ? nullptr : sample;
}

int EventDetectors::Classify(int detector, const GSensorSample& sample) {
    switch (detector) {
        // Detectors 0..2 look at the axis field: axis 1 gives kind 0, and axes 2 and 3 give kinds
        // 2 and 3. Detectors 3..5 look at the event code, and codes 5, 6 and 7 give the same kind.
        // Any other detector number gives no event.
        case 0:
            return sample.axis == 1 ? 0 : kNoEvent;
        case 1:
            return sample.axis == 2 ? 2 : kNoEvent;
        case 2:
            return sample.axis == 3 ? 3 : kNoEvent;
        case 3:
            return sample.eventCode == 5 ? 5 : kNoEvent;
        case 4:
            return sample.eventCode == 6 ? 6 : kNoEvent;
        case 5:
            return sample.eventCode == 7 ? 7 : kNoEvent;
        default:
            return kNoEvent;
    }
}

static bool ValidDetector(int detector) {
    return detector >= 0 && detector < EventDetectors::kCount;
}

int EventDetectors::GraphSwitch(int detector) const {
    // A detector number out of range reads as switched off, and the setters below ignore it.
    return ValidDetector(detector) ? switches_[detector].graph : 0;
}

int EventDetectors::MapSwitch(int detector) const {
    return ValidDetector(detector) ? switches_[detector].map : 0;
}

void EventDetectors::SetGraphSwitch(int detector, int on) {
    // Any nonzero value is stored as 1, so the getters return only 0 or 1.
    if (ValidDetector(detector)) switches_[detector].graph = on ? 1 : 0;
}

void EventDetectors::SetMapSwitch(int detector, int on) {
    if (ValidDetector(detector)) switches_[detector].map = on ? 1 : 0;
}

void EventDetectors::SetSwitches(int detector, int on) {
    SetGraphSwitch(detector, on);
    SetMapSwitch(detector, on);
}

EventStart TestEventStart(const GSensorView& view, int64_t frame, int detector) {
    EventStart result;
    const GSensorSample* sample = view.SampleOfFrame(frame);
    if (sample == nullptr) return result;
    result.kind = EventDetectors::Classify(detector, *sample);
    if (result.kind == kNoEvent) return result;
    // Frame 0 has no predecessor, so an event there always starts new.
    if (frame == 0) {
        result.isNew = true;
    } else {
        const GSensorSample* before = view.SampleOfFrame(frame - 1);
        const int previousKind =
            before == nullptr ? kNoEvent : EventDetectors::Classify(detector, *before);
        // Example: if detector 3 gives kind 5 on frames 9 and 10, frame 10 is not new; kind 5 at
        // frame 10 after no event at frame 9 makes it new.
        result.isNew = previousKind != result.kind;
    }
    return result;
}

// A new event of kind 6 or 7 counts only while detector 4 (for 6) or 5 (for 7) is switched on.
static bool KindSwitchedOff(int kind, int detector4Switch, int detector5Switch) {
    return (kind == 6 && detector4Switch == 0) || (kind == 7 && detector5Switch == 0);
}

std::vector<EventPoint> BuildEventList(const GSensorView& view, const EventDetectors& detectors) {
    std::vector<EventPoint> events;
    const int frames = view.FrameCount();
    for (int f = 0; f < frames; ++f) {
        for (int j = 0; j < EventDetectors::kCount; ++j) {
            // A detector whose map switch is off is skipped entirely, so a later detector can
            // still decide the frame.
            if (detectors.MapSwitch(j) == 0) continue;
            const EventStart start = TestEventStart(view, f, j);
            if (!start.IsEvent()) continue;
            if (start.isNew &&
                !KindSwitchedOff(start.kind, detectors.MapSwitch(4), detectors.MapSwitch(5))) {
                const GSensorSample* sample = view.SampleOfFrame(f);
                EventPoint point;
                point.sampleIndex = view.SampleIndexOf(sample);
                point.kind = start.kind;
                point.detector = j;
                point.frame = f;
                point.position = sample->position;
                point.sample = sample;
                events.push_back(point);
            }
            // The first detector that sees any event, whether new, continuing or suppressed, ends
            // the search for this frame.
            break;
        }
    }
    return events;
}

static bool Counts(const EventPoint& event, const EventDetectors& detectors) {
    // Only the graph switch of the event's own detector decides whether the event counts for a
    // jump.
    return detectors.GraphSwitch(event.detector) != 0;
}

static std::optional<size_t> FirstAfter(const std::vector<EventPoint>& events,
                                        const EventDetectors& detectors, int64_t cursor) {
    for (size_t i = 0; i < events.size(); ++i) {
        // The comparison is strictly greater, so an event at the cursor position itself is skipped
        // and repeated jumps move on.
        if (events[i].position > cursor && Counts(events[i], detectors)) return i;
    }
    return std::nullopt;
}

static std::optional<size_t> LastBefore(const std::vector<EventPoint>& events,
                                        const EventDetectors& detectors, int64_t cursor) {
    // Counting down with i-- > 0 visits indices size-1 to 0 and does not wrap below zero on an
    // empty list.
    for (size_t i = events.size(); i-- > 0;) {
        if (events[i].position < cursor && Counts(events[i], detectors)) return i;
    }
    return std::nullopt;
}

std::optional<size_t> FindNextEvent(const std::vector<EventPoint>& events,
                                    const EventDetectors& detectors, int cursor) {
    if (auto found = FirstAfter(events, detectors, cursor)) return found;
    // Wrap-around: with -1 as the cursor, any counted event with a position above -1 qualifies, so
    // the first such event of the list is returned.
    return FirstAfter(events, detectors, -1);
}

std::optional<size_t> FindPreviousEvent(const std::vector<EventPoint>& events,
                                        const EventDetectors& detectors, int cursor, int duration) {
    if (auto found = LastBefore(events, detectors, cursor)) return found;
    // Example: with cursor 3, counted events only at positions 10 and 50, and duration 60, nothing
    // lies before 3, so the search picks 50, the last event before 61.
    return LastBefore(events, detectors, static_cast<int64_t>(duration) + 1);
}

EventMarkerStyle MarkerStyleOfKind(int kind) {
    switch (kind) {
        case 0:
        case 1:
            return {0x00FF00, "G", 1};
        case 2:
            return {0xFF0000, "G", 0};
        case 3:
        case 4:
            return {0x8080FF, "G", 2};
        case 5:
            return {0xFFFFFF, "M", 3};
        case 6:
            return {0xFFFFFF, "\u203B", 3};  // reference mark
        case 7:
            return {0xFFFFFF, "P", 3};
        default:
            return {0xFFFFFF, "?", 3};
    }
}

uint32_t AxisColour(int axis) {
    switch (axis) {
        case 0:
            return 0x00FF00;
        case 1:
            return 0xFF0000;
        case 2:
            return 0x8080FF;
        default:
            return 0xFFFFFF;
    }
}

int ScaleIndexForMaxG(double maxG) {
    // Example: a peak of 1.2 G is at least 1.0 but below 1.5, which gives index 2.
    if (maxG >= 1.5) return 3;
    if (maxG >= 1.0) return 2;
    if (maxG >= 0.5) return 1;
    return 0;
}

}  // namespace quorva
