// Reading one camera for the clip, on its own thread: the camera's movies of the stretch in
// order, each decoded from the key frame before the first frame wanted (what precedes it is
// dropped), every wanted frame handed on at the size of its place in the clip. The main
// camera's reader also hands its recordings' sound to the sound cut, reading on past the
// last picture until the part's sound is complete.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "export/audio_cut.h"
#include "export/bounded_queue.h"
#include "export/export_layout.h"
#include "export/export_plan.h"
#include "player/decoded_picture.h"

namespace quorva {

// A frame of a camera, ready to be copied into its place.
struct CameraPicture {
    uint32_t segment = 0;
    int64_t frame = 0;
    AvFramePtr planes;  // 4:2:0 at the place's size; null: nothing to show (black)
};
using CameraPicturePtr = std::shared_ptr<CameraPicture>;

// The sound cut shared by the main camera's reader (which feeds it) and the encoder.
struct SharedSound {
    std::mutex mutex;
    std::unique_ptr<AudioCutter> cut;  // null: no sound
};

enum class CameraRole { kMain, kSub };

struct CameraReadJob {
    const ExportPlan* plan = nullptr;
    CameraRole role = CameraRole::kMain;
    std::optional<ClipRect> place;  // empty: the camera's pictures are not shown
    SharedSound* sound = nullptr;   // the main camera's sound goes here (null: none)
    BoundedQueue<CameraPicturePtr>* out = nullptr;
    const std::atomic<bool>* stop = nullptr;
};

// Decoding threads per camera: two where the machine has two cores or more. An export is a
// batch job: its decoders keep more frames in flight than playback's single thread does, so
// that x264 never waits for pictures.
int ExportDecodeThreads();

// Runs the reader to its end; false with why when a main movie cannot be read. A sub camera
// movie that cannot be read shows black.
bool ReadCamera(const CameraReadJob& job, std::string& why);

}  // namespace quorva
