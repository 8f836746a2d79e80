#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <utility>
#include <vector>

namespace Quorvex
{
// In-place re-ordering of lists. A null list or bad indices log an error and leave the list
// unchanged; nothing here throws or asserts.
class ExtensionMethodsList
{
public:
    // Exchanges two elements.
    template <class T>
    static void Swap(std::vector<T>* _List, int _FirstIndex, int _SecondIndex)
    {
        if (!_List)
        {
            LogSwapNull();
            return;
        }
        const long long count = static_cast<long long>(_List->size());
        if (_FirstIndex < 0 || _SecondIndex < 0)
        {
            LogSwapNegative(std::min(_FirstIndex, _SecondIndex));
            return;
        }
        if (_FirstIndex >= count || _SecondIndex >= count)
        {
            LogSwapOutOfRange(std::max(_FirstIndex, _SecondIndex), count);
            return;
        }
        using std::swap;
        swap((*_List)[_FirstIndex], (*_List)[_SecondIndex]);
    }

    // Exchanges the block [_BaseFirstIndex, _BaseSecondIndex) with the block
    // [_DestFirstIndex, _DestSecondIndex); the blocks may differ in length. Every index, ends
    // included, must be below the element count. Overlapping blocks are refused: exchanging them
    // has no meaning and would duplicate or drop elements.
    template <class T>
    static void SwapRange(std::vector<T>* _List, int _BaseFirstIndex, int _BaseSecondIndex, int _DestFirstIndex,
                          int _DestSecondIndex)
    {
        if (!_List)
        {
            LogSwapRangeNull();
            return;
        }
        const long long count = static_cast<long long>(_List->size());
        const int smallest = std::min({_BaseFirstIndex, _BaseSecondIndex, _DestFirstIndex, _DestSecondIndex});
        const int largest = std::max({_BaseFirstIndex, _BaseSecondIndex, _DestFirstIndex, _DestSecondIndex});
        if (smallest < 0)
        {
            LogSwapRangeNegative(smallest);
            return;
        }
        if (largest >= count)
        {
            LogSwapRangeOutOfRange(largest, count);
            return;
        }
        if (_BaseSecondIndex < _BaseFirstIndex || _DestSecondIndex < _DestFirstIndex)
        {
            LogSwapRangeReversed();
            return;
        }
        // An empty block inside the other one overlaps it too: there is no place to put it.
        if (_BaseFirstIndex < _DestSecondIndex && _DestFirstIndex < _BaseSecondIndex)
        {
            LogSwapRangeOverlap();
            return;
        }

        const bool baseFirst = _BaseFirstIndex <= _DestFirstIndex;
        const size_t lowBegin = static_cast<size_t>(baseFirst ? _BaseFirstIndex : _DestFirstIndex);
        const size_t lowEnd = static_cast<size_t>(baseFirst ? _BaseSecondIndex : _DestSecondIndex);
        const size_t highBegin = static_cast<size_t>(baseFirst ? _DestFirstIndex : _BaseFirstIndex);
        const size_t highEnd = static_cast<size_t>(baseFirst ? _DestSecondIndex : _BaseSecondIndex);

        // [low][middle][high] becomes [high][middle][low]; the rest stays where it is.
        std::vector<T>& list = *_List;
        std::vector<T> reordered;
        reordered.reserve(highEnd - lowBegin);
        auto take = [&](size_t _Begin, size_t _End) {
            for (size_t i = _Begin; i < _End; ++i)
                reordered.push_back(std::move(list[i]));
        };
        take(highBegin, highEnd);
        take(lowEnd, highBegin);
        take(lowBegin, lowEnd);
        std::move(reordered.begin(), reordered.end(), list.begin() + static_cast<std::ptrdiff_t>(lowBegin));
    }

    // Swaps every element, in ascending order, with one at a uniformly drawn index of the whole
    // list (itself and already visited ones included).
    template <class T>
    static void Shuffle(std::vector<T>* _List)
    {
        if (!_List)
        {
            LogShuffleNull();
            return;
        }
        const int count = static_cast<int>(_List->size());
        for (int i = 0; i < count; ++i)
            Swap(_List, i, RandomIndex(count));
    }

    // Rotates the list: a positive offset moves the last elements to the front, a negative one
    // the first elements to the end. The offset must be smaller than the element count.
    template <class T>
    static void Shift(std::vector<T>* _List, int _Offset)
    {
        if (!_List)
        {
            LogShiftNull();
            return;
        }
        // Widened so that the most negative int has an absolute value.
        const long long n = std::llabs(static_cast<long long>(_Offset));
        if (n >= static_cast<long long>(_List->size()))
        {
            LogShiftTooFew();
            return;
        }
        const auto step = static_cast<std::ptrdiff_t>(n);
        if (_Offset > 0)
            std::rotate(_List->begin(), _List->end() - step, _List->end());
        else
            std::rotate(_List->begin(), _List->begin() + step, _List->end());
    }

private:
    static int RandomIndex(int _Count);
    static void LogSwapNull();
    static void LogSwapNegative(int _Index);
    static void LogSwapOutOfRange(long long _Index, long long _Count);
    static void LogSwapRangeNull();
    static void LogSwapRangeNegative(int _Index);
    static void LogSwapRangeOutOfRange(long long _Index, long long _Count);
    static void LogSwapRangeReversed();
    static void LogSwapRangeOverlap();
    static void LogShuffleNull();
    static void LogShiftNull();
    static void LogShiftTooFew();
};
} // namespace Quorvex
