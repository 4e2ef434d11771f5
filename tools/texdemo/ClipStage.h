#pragma once
// What zutexdemo shows with --clip: one declared clip, played from its start,
// at the largest whole multiple of its view size that fits 90% of the
// 1024 × 768 source picture, centred, over a dark background.
#include "zu/misc/animation/Clip.h"

#include <string>

namespace zu::graphics {
class CRenderer;
}

namespace texdemo {

class ClipStage
{
public:
    // Loads the clip declarations of the working folder and the clip; false
    // when there is no such clip.
    bool Load(const std::string& id);
    void Update() { m_Clip.Update(); }
    void Draw(zu::graphics::CRenderer& renderer) const;

    // The scale Load chose (1 when the view is larger than the picture).
    float Scale() const { return m_Scale; }

private:
    zu::misc::anim::CClip m_Clip;
    float m_Scale = 1;
};

} // namespace texdemo
