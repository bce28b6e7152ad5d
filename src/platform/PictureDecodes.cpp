// The picture decode pool: two worker threads started on the first request, a queue of jobs
// keyed by path and stamp, and the way back to the application's thread through a queued call
// on a receiver that lives there and goes when the application does. A decode draws with Qt's
// painting and fonts, which go with the application: the workers are stopped and joined while it
// still stands, when its event loop has ended or, at the latest, as it is destroyed.
#include "platform/PictureDecodes.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Two at a time: a hostile picture holds a worker for at most its budget, and the next one still
// gets decoded meanwhile.
constexpr int kWorkers = 2;

std::string KeyOf(const std::string& path, const TFileStamp& stamp) {
    return path + '\n' + std::to_string(stamp.Size) + '\n' + std::to_string(stamp.ModifiedMs);
}

struct TJob {
    std::string Path, Key;
    std::promise<TPictureDecodePtr> Promise;
    TPictureDecodeFuture Future;
    std::vector<std::function<void()>> Arrived;
};

TPictureDecodePtr Decode(const std::string& path) {
    auto result = std::make_shared<TPictureDecode>();
    try {
        result->Picture = ReadPictureFile(path);
        result->Readable = true;
    } catch (const EMetafileConverterMissing& e) {
        result->Reason = e.what();
        result->MissingConverter = e.Converter;
    } catch (const EPictureError& e) {
        result->Reason = e.what();
    } catch (const std::bad_alloc&) {
        result->Reason = path + ": out of memory";
    }
    return result;
}

class TDecodePool {
  public:
    static TDecodePool& Instance() {
        static TDecodePool pool;
        return pool;
    }

    // Without an application (or when it never ended), whatever still runs ends here.
    ~TDecodePool() { Stop(); }

    TPictureDecodeFuture Request(const std::string& path, const TFileStamp& stamp,
                                 std::function<void()> arrived) {
        const std::lock_guard lock(mutex_);
        if (stopping_) return RefusedAtEnd(path);
        WatchApplicationEnd();
        std::shared_ptr<TJob>& job = pending_[KeyOf(path, stamp)];
        if (!job) {
            job = std::make_shared<TJob>();
            job->Path = path;
            job->Key = KeyOf(path, stamp);
            job->Future = job->Promise.get_future().share();
            queue_.push_back(job);
            if (workers_.empty())
                for (int i = 0; i < kWorkers; ++i)
                    workers_.emplace_back([this] { Work(); });
            wake_.notify_one();
        }
        if (arrived) {
            StartReceiver();
            job->Arrived.push_back(std::move(arrived));
        }
        return job->Future;
    }

    bool FirstRefusal(const std::string& key) {
        const std::lock_guard lock(mutex_);
        return told_.insert(key).second;
    }

    bool FirstMissingConverterNotice(const std::string& converter) {
        const std::lock_guard lock(mutex_);
        return toldConverters_.insert(converter).second;
    }

    void SetHook(std::function<void(const std::string&)> hook) {
        const std::lock_guard lock(mutex_);
        hook_ = std::move(hook);
    }

  private:
    TDecodePool() = default;

    // The outcome for whoever asks once the pool has stopped, or waits for a job never started.
    static TPictureDecodePtr RefusalAtEnd(const std::string& path) {
        auto result = std::make_shared<TPictureDecode>();
        result->Reason = path + ": not decoded, the program is ending";
        return result;
    }
    static TPictureDecodeFuture RefusedAtEnd(const std::string& path) {
        std::promise<TPictureDecodePtr> refused;
        refused.set_value(RefusalAtEnd(path));
        return refused.get_future().share();
    }

    // The pool stops once the application's event loop has ended (aboutToQuit), while every
    // part of Qt stands, or, when the loop never ran, at the first step of the application's
    // destruction open to it (its post routines).
    void WatchApplicationEnd() {
        QCoreApplication* application = QCoreApplication::instance();
        if (watchingApplication_ || !application) return;
        watchingApplication_ = true;
        QObject::connect(application, &QCoreApplication::aboutToQuit, [] { Instance().Stop(); });
        qAddPostRoutine([] {
            Instance().Stop();
            Instance().StopReceiver();
        });
    }

    // Ends the decodes under way and joins the workers; whoever waits for a job never started
    // gets a refusal, not a hang, and no worker starts after this.
    void Stop() {
        std::vector<std::thread> workers;
        std::deque<std::shared_ptr<TJob>> notStarted;
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
            workers.swap(workers_);
            notStarted.swap(queue_);
            for (const std::shared_ptr<TJob>& job : notStarted)
                pending_.erase(job->Key);
        }
        wake_.notify_all();
        for (std::thread& worker : workers)
            worker.join();
        for (const std::shared_ptr<TJob>& job : notStarted)
            job->Promise.set_value(RefusalAtEnd(job->Path));
    }

    // The receiver lives on the application's thread; queued calls on it run there, and those
    // still waiting when it goes are dropped with it.
    void StartReceiver() {
        QCoreApplication* application = QCoreApplication::instance();
        if (receiver_ || !application) return;
        receiver_ = new QObject;
        receiver_->moveToThread(application->thread());
    }

    void StopReceiver() {
        const std::lock_guard lock(mutex_);
        delete receiver_;
        receiver_ = nullptr;
    }

    void Work() {
        for (;;) {
            std::shared_ptr<TJob> job;
            std::function<void(const std::string&)> hook;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (stopping_) return;
                job = queue_.front();
                queue_.pop_front();
                hook = hook_;
            }
            if (hook) hook(job->Path);
            TPictureDecodePtr result = Decode(job->Path);
            const std::lock_guard lock(mutex_);
            pending_.erase(job->Key);
            job->Promise.set_value(std::move(result));
            if (!job->Arrived.empty() && receiver_)
                QMetaObject::invokeMethod(
                    receiver_,
                    [arrived = std::move(job->Arrived)] {
                        for (const std::function<void()>& call : arrived)
                            call();
                    },
                    Qt::QueuedConnection);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::thread> workers_;
    std::deque<std::shared_ptr<TJob>> queue_;
    std::unordered_map<std::string, std::shared_ptr<TJob>> pending_;
    std::set<std::string> told_;
    std::set<std::string> toldConverters_;
    std::function<void(const std::string&)> hook_;
    QObject* receiver_ = nullptr;
    bool watchingApplication_ = false;
    bool stopping_ = false;
};

} // namespace

TPictureDecodeFuture DecodePictureAside(const std::string& path, const TFileStamp& stamp,
                                        std::function<void()> arrived) {
    return TDecodePool::Instance().Request(path, stamp, std::move(arrived));
}

bool FirstRefusalOf(const std::string& path, const TFileStamp& stamp) {
    return TDecodePool::Instance().FirstRefusal(KeyOf(path, stamp));
}

bool FirstMissingConverterNotice(const std::string& converter) {
    return TDecodePool::Instance().FirstMissingConverterNotice(converter);
}

void SetPictureDecodeHook(std::function<void(const std::string& path)> hook) {
    TDecodePool::Instance().SetHook(std::move(hook));
}
