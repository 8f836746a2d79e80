#pragma once

namespace Quorvex
{
// Receives a horizontal drag, reduced to one number, from a SwipeController on the same object.
class ISwipeController
{
public:
    virtual ~ISwipeController() = default;
    virtual void OnStartMove(float _Pos) = 0;
    virtual void OnMove(float _Offset) = 0;
    virtual void OnEndMove(float _Pos) = 0;
};
} // namespace Quorvex
