#pragma once
// Items 0 to count − 1 made on worker threads, ahead of the one thread that
// takes them in order. At most `ahead` items are made (or being made) and not
// yet taken, so memory stays bounded however many items there are. `make` is
// called with the item's number and the worker's (0 to workers − 1), so that
// each worker can keep state of its own; the workers share nothing else.
//
// The taker either waits for the next item (takeNext) or asks whether it is
// ready (nextReady); after a "no" the `madeNext` callback runs once, on the
// worker thread that makes that item, so that an event loop can be woken
// instead of blocked. The destructor lets each worker finish the item it is
// making, drops the items not taken and joins the threads.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

template <class Item>
class WorkAhead {
public:
    using Make = std::function<Item(std::int64_t index, int worker)>;

    WorkAhead(std::int64_t count, int workers, std::size_t ahead, Make make, std::function<void()> madeNext = {})
        : _count(count), _ahead(ahead < 1 ? 1 : ahead), _make(std::move(make)), _madeNext(std::move(madeNext)) {
        if (workers < 1) workers = 1;
        for (int w = 0; w < workers; ++w) _threads.emplace_back([this, w] { run(w); });
    }

    ~WorkAhead() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _changed.notify_all();
        for (std::thread& thread : _threads) thread.join();
    }

    WorkAhead(const WorkAhead&) = delete;
    WorkAhead& operator=(const WorkAhead&) = delete;

    // The number of the item takeNext gives next; count when all are taken.
    std::int64_t nextIndex() const {
        std::lock_guard lock(_mutex);
        return _taken;
    }

    // Whether the next item is made; when not, madeNext runs once it is.
    bool nextReady() {
        std::lock_guard lock(_mutex);
        if (_taken >= _count || _made.contains(_taken)) return true;
        _wake = true;
        return false;
    }

    // The next item in order, waiting until it is made. Only while
    // nextIndex() < count.
    Item takeNext() {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [this] { return _made.contains(_taken); });
        auto found = _made.find(_taken);
        Item item = std::move(found->second);
        _made.erase(found);
        ++_taken;
        lock.unlock();
        _changed.notify_all();
        return item;
    }

private:
    void run(int worker) {
        for (;;) {
            std::int64_t index;
            {
                std::unique_lock lock(_mutex);
                _changed.wait(lock, [this] {
                    return _stopping || (_handedOut < _count && _handedOut - _taken < static_cast<std::int64_t>(_ahead));
                });
                if (_stopping) return;
                index = _handedOut++;
            }
            Item item = _make(index, worker);
            bool wake = false;
            {
                std::lock_guard lock(_mutex);
                if (_stopping) return;
                _made.emplace(index, std::move(item));
                if (index == _taken && _wake) {
                    _wake = false;
                    wake = true;
                }
            }
            _changed.notify_all();
            if (wake && _madeNext) _madeNext();
        }
    }

    const std::int64_t _count;
    const std::size_t _ahead;
    const Make _make;
    const std::function<void()> _madeNext;
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::map<std::int64_t, Item> _made;
    std::int64_t _handedOut = 0;  // items given to workers
    std::int64_t _taken = 0;
    bool _wake = false;
    bool _stopping = false;
    std::vector<std::thread> _threads;  // last: started when everything above is set
};
