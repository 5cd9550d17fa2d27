// The HTTP client on libcurl (desktop builds; the browser build has its own
// on fetch in web_http.cpp).
#include "platform/desktop/http_curl.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include <curl/curl.h>

#include "engine/log.h"
#include "platform/desktop/curl_loader.h"
#include "platform/fatal.h"

namespace rw {
namespace {

using Clock = std::chrono::steady_clock;

// "scheme://host[:port]" of an address: what a log line names of a server.
std::string HostOf(std::string_view url) {
  // The search for the end starts behind "://", or its slashes would cut the result off after the
  // scheme. With no path, query or fragment the search finds nothing and the whole text is
  // returned.
  const std::size_t scheme = url.find("://");
  const std::size_t start = scheme == std::string_view::npos ? 0 : scheme + 3;
  return std::string(url.substr(0, url.find_first_of("/?#", start)));
}

long Milliseconds(double seconds) {
  // At least 1 ms, because libcurl reads a timeout of 0 as "use the default" or "no limit": 0.0004
  // s becomes 1, 2.5 s becomes 2500.
  return static_cast<long>(std::max(1.0, seconds * 1000.0));
}

std::string LimitText(std::size_t limit) {
  return "reply larger than " + std::to_string(limit) + " bytes";
}

}  // namespace

// --- CurlHttpClient --------------------------------------------------------

struct CurlHttpClient::Worker {
  // One transfer under way. libcurl keeps raw pointers to the job, its post text and its error
  // buffer, so a job is held by unique_ptr and must stay at its address until its easy handle is
  // cleaned up.
  struct Job {
    std::shared_ptr<HttpTransfer> transfer;
    CURL* easy = nullptr;
    std::string post;  // form body; kept alive for the transfer
    std::string body;
    std::size_t limit = 0;
    bool over_limit = false;
    char error_buffer[CURL_ERROR_SIZE] = {};
  };
  // What the worker thread found out about one transfer. It waits in `finished` until Deliver
  // passes it to the HttpTransfer on the calling thread.
  struct Result {
    std::shared_ptr<HttpTransfer> transfer;
    std::string error;
    std::string body;
    long status = 0;
    // The server's certificate was refused; the host it came from.
    bool certificate_refused = false;
    std::string host;
  };
  // A transfer that ends before it reached the server.
  static Result Failed(std::shared_ptr<HttpTransfer> transfer, std::string error) {
    // Status stays 0 and the body empty. Offloaded work that has run is reported through here as
    // well, with an empty error.
    Result r;
    r.transfer = std::move(transfer);
    r.error = std::move(error);
    return r;
  }

  Worker(HttpLimits l, const CurlApi& api) : curl(api), limits(l) {
    multi = curl.multi_init();
    // Started last: Run uses multi and the queues at once.
    thread = std::thread([this] { Run(); });
  }

  ~Worker() {
    // The thread has to be joined before the multi handle it drives is freed. After an earlier
    // Stop this call returns at once.
    Stop(0);
    curl.multi_cleanup(multi);
  }

  static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    const std::size_t n = size * count;
    // Counts the bytes really received, so the limit also holds for a reply that announced no
    // length. With a limit of 100 and 90 bytes held, 10 more are taken and 11 end the transfer;
    // nothing of the piece that is too big is kept.
    if (job->body.size() + n > job->limit) {
      job->over_limit = true;
      return 0;  // makes libcurl fail the transfer with a write error
    }
    job->body.append(data, n);
    return n;
  }

  static int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* job = static_cast<Job*>(user);
    // The total is 0 while the reply's size is unknown; progress then keeps its last value rather
    // than dividing by zero.
    if (total > 0) {
      const float p = std::min(1.0f, static_cast<float>(now) / static_cast<float>(total));
      job->transfer->progress_.store(p, std::memory_order_relaxed);
    }
    return 0;
  }

  std::unique_ptr<Job> MakeJob(const std::string& url, std::size_t limit) {
    auto job = std::make_unique<Job>();
    job->transfer = std::make_shared<HttpTransfer>(url);
    job->limit = limit;
    CURL* e = curl.easy_init();
    job->easy = e;
    curl.easy_setopt(e, CURLOPT_URL, url.c_str());
    // Lets Run get from a finished easy handle back to its job.
    curl.easy_setopt(e, CURLOPT_PRIVATE, job.get());
    // Keeps libcurl from using signals for its timeouts, which does not go well with several
    // threads.
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // Narrower than the list above: a file address may be asked for directly, but a server's
    // redirect cannot lead to one.
    curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(e, CURLOPT_MAXREDIRS, 3L);
    curl.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(limits.connect_timeout_seconds));
    curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, Milliseconds(limits.transfer_timeout_seconds));
    // Ends a transfer early when the announced size is already over the limit; OnWrite covers the
    // replies that announce none.
    curl.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));
    curl.easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl.easy_setopt(e, CURLOPT_USERAGENT, "Ropewick/1.0");
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &Worker::OnWrite);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, job.get());
    curl.easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Worker::OnProgress);
    curl.easy_setopt(e, CURLOPT_XFERINFODATA, job.get());
    // libcurl calls OnProgress only when this is switched off.
    curl.easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, job->error_buffer);
    // A name lookup that never ends (a DNS server that does not answer)
    // would otherwise hold the handle's clean-up, and so the quit, until
    // the system resolver gives up; with this its thread is left behind.
    curl.easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    return job;
  }

  HttpTransferRef Submit(std::unique_ptr<Job> job) {
    HttpTransferRef ref = job->transfer;
    std::lock_guard lock(mu);
    // Counted even when the request is refused below, since Deliver takes one off for each result,
    // refusals included.
    ++pending;
    if (!accepting) {
      finished.push_back(Failed(job->transfer, "the HTTP client has shut down"));
      curl.easy_cleanup(job->easy);
      return ref;
    }
    incoming.push_back(std::move(job));
    // Ends the worker's multi_poll early, so the job does not wait out the poll's 50 ms. This is
    // the one multi call libcurl allows from another thread while a poll is running.
    curl.multi_wakeup(multi);
    return ref;
  }

  Result Complete(Job& job, CURLcode code) {
    Result r;
    r.transfer = job.transfer;
    curl.easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &r.status);
    // Tested first: when OnWrite stops a transfer, libcurl reports only a write error, which would
    // hide the real reason.
    if (job.over_limit || code == CURLE_FILESIZE_EXCEEDED) {
      r.error = LimitText(job.limit);
    } else if (code != CURLE_OK) {
      // The buffer holds the more exact message, but libcurl does not fill it for every fault.
      r.error = job.error_buffer[0] ? job.error_buffer : curl.easy_strerror(code);
      r.certificate_refused = code == CURLE_PEER_FAILED_VERIFICATION ||
                              code == CURLE_SSL_ISSUER_ERROR ||
                              code == CURLE_SSL_PINNEDPUBKEYNOTMATCH;
      if (r.certificate_refused) {
        char* url = nullptr;
        // The address after redirects, so the log names the server that was refused and not the
        // one first asked. The text belongs to the easy handle and is copied before Release frees
        // it.
        curl.easy_getinfo(job.easy, CURLINFO_EFFECTIVE_URL, &url);
        r.host = url ? HostOf(url) : "";
      }
    } else if (r.status >= 400) {
      r.error = "HTTP " + std::to_string(r.status);
    }
    // A refusal's body is kept too: it may say why (as in the browser).
    if (r.error.empty() || (code == CURLE_OK && r.status >= 400)) r.body = std::move(job.body);
    return r;
  }

  void Run() {
    std::vector<std::unique_ptr<Job>> active;
    std::vector<Offloaded> work;
    for (;;) {
      bool stopping = false;
      std::optional<Clock::time_point> deadline;
      {
        // Queues and stop request are copied out in one hold of the lock; the work and the
        // transfers below run without it, so Submit and Offload need not wait for them.
        std::lock_guard lock(mu);
        for (auto& job : incoming) {
          curl.multi_add_handle(multi, job->easy);
          active.push_back(std::move(job));
        }
        incoming.clear();
        work.swap(offloaded);
        stopping = stop;
        deadline = stop_deadline;
      }
      for (auto& [transfer, fn] : work) {
        // Runs on the thread that drives the transfers, so long work holds them all up. A quit
        // waits for it too, as the deadline is looked at only further down.
        fn();
        std::lock_guard lock(mu);
        finished.push_back(Failed(transfer, ""));
        all_finished.notify_all();
      }
      work.clear();
      int running = 0;
      curl.multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl.multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Job* job = nullptr;
        curl.easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &job);
        // The order matters: Complete still asks the easy handle for its data, Release then frees
        // it, and only then may the job that owns the buffers go. The result keeps the transfer
        // alive.
        Result r = Complete(*job, msg->data.result);
        Release(*job);
        std::erase_if(active, [job](const auto& j) { return j.get() == job; });
        std::lock_guard lock(mu);
        finished.push_back(std::move(r));
        all_finished.notify_all();
      }
      if (stopping) {
        if (active.empty()) break;
        // Reached after multi_perform, so even with a grace of 0 s each transfer gets one more
        // step before it is aborted.
        if (deadline && Clock::now() >= *deadline) {
          std::lock_guard lock(mu);
          for (auto& job : active) {
            finished.push_back(Failed(job->transfer, "aborted: the program is quitting"));
            Release(*job);
          }
          active.clear();
          break;
        }
      }
      // Sleeps until a socket is ready, a wakeup comes or 50 ms have passed; the 50 ms also bound
      // how late a passed deadline is noticed.
      curl.multi_poll(multi, nullptr, 0, 50, nullptr);
    }
  }

  void Release(Job& job) {
    // A handle must leave the multi handle before it is cleaned up.
    curl.multi_remove_handle(multi, job.easy);
    curl.easy_cleanup(job.easy);
    job.easy = nullptr;
  }

  void Stop(double grace_seconds) {
    {
      std::lock_guard lock(mu);
      // Already stopped and joined: a second call changes nothing, not even the deadline.
      if (!thread.joinable()) return;
      accepting = false;
      stop = true;
      stop_deadline =
          Clock::now() + std::chrono::duration_cast<Clock::duration>(
                             std::chrono::duration<double>(std::max(0.0, grace_seconds)));
      curl.multi_wakeup(multi);
    }
    // Outside the lock, because the worker needs mu to finish its last pass; joining while holding
    // it would deadlock.
    thread.join();
    // Jobs that arrived after the worker's last look at the queue.
    std::lock_guard lock(mu);
    for (auto& job : incoming) {
      finished.push_back(Failed(job->transfer, "aborted: the program is quitting"));
      // These handles were never added to multi, so they are cleaned up directly and not through
      // Release.
      curl.easy_cleanup(job->easy);
    }
    incoming.clear();
    for (auto& [transfer, fn] : offloaded)
      finished.push_back(Failed(transfer, "aborted: the program is quitting"));
    offloaded.clear();
  }

  HttpTransferRef Offload(std::function<void()> fn) {
    auto transfer = std::make_shared<HttpTransfer>("work:");
    std::lock_guard lock(mu);
    ++pending;
    if (!accepting) {
      finished.push_back(Failed(transfer, "the HTTP client has shut down"));
      return transfer;
    }
    offloaded.push_back({transfer, std::move(fn)});
    curl.multi_wakeup(multi);
    return transfer;
  }

  void Deliver() {
    std::vector<Result> ready;
    {
      std::lock_guard lock(mu);
      // Taken out under the lock and finished without it, so the worker can go on adding results
      // and a request made during Finish could lock mu again. With 3 pending and 2 finished,
      // pending drops to 1.
      ready.swap(finished);
      pending -= ready.size();
    }
    for (Result& r : ready) {
      // A refused certificate is the one transfer fault a player's log must
      // name (an expired, self-signed or wrong-host certificate looks like
      // any other offline otherwise); once per server and reason.
      if (r.certificate_refused && refusals_logged.insert(r.host + "\n" + r.error).second)
        LogWarning("http", "refused the certificate of " + r.host + ": " + r.error +
                               "; the game plays offline");
      r.transfer->Finish(std::move(r.error), std::move(r.body), r.status);
    }
  }

  // Only a reference: the loaded function table must outlive the worker.
  const CurlApi& curl;
  HttpLimits limits;
  CURLM* multi = nullptr;
  mutable std::mutex mu;
  std::condition_variable all_finished;  // finished.size() reached pending
  using Offloaded = std::pair<std::shared_ptr<HttpTransfer>, std::function<void()>>;
  std::vector<std::unique_ptr<Job>> incoming;      // guarded by mu
  std::vector<Offloaded> offloaded;                // guarded by mu
  std::vector<Result> finished;                    // guarded by mu
  std::set<std::string> refusals_logged;           // main thread only
  std::size_t pending = 0;                         // guarded by mu
  bool accepting = true;                           // guarded by mu
  bool stop = false;                               // guarded by mu
  std::optional<Clock::time_point> stop_deadline;  // guarded by mu
  std::thread thread;
};

CurlHttpClient::CurlHttpClient(HttpLimits limits) : limits_(limits) {}

CurlHttpClient::Worker& CurlHttpClient::worker() {
  if (!worker_) {
    // libcurl from here on only (curl_loader.h). Without it the game could
    // not have started before it was loaded late: say what is missing.
    const CurlApi* curl = LoadCurl();
    if (!curl) Fatal(1, "libcurl.so.4 cannot be loaded: install libcurl4 (see the log)");
    worker_ = std::make_unique<Worker>(limits_, *curl);
    if (shut_down_) worker_->Stop(0);  // so that the request fails at once
  }
  return *worker_;
}

// Defined here because Worker is complete only in this file; destroying it stops the thread with a
// grace of 0 s.
CurlHttpClient::~CurlHttpClient() = default;

HttpTransferRef CurlHttpClient::PostForm(const std::string& url, const FormFields& fields) {
  auto job = worker().MakeJob(url, limits_.max_text_bytes);
  // libcurl does not copy the POSTFIELDS text, so the body lives in the job. All options are set
  // before Submit, after which the handle belongs to the worker thread.
  job->post = EncodeForm(fields);
  const CurlApi& curl = worker().curl;
  curl.easy_setopt(job->easy, CURLOPT_POSTFIELDSIZE_LARGE,
                   static_cast<curl_off_t>(job->post.size()));
  curl.easy_setopt(job->easy, CURLOPT_POSTFIELDS, job->post.c_str());
  return worker().Submit(std::move(job));
}

HttpTransferRef CurlHttpClient::Get(const std::string& url, HttpBody body) {
  const std::size_t limit =
      body == HttpBody::Image ? limits_.max_image_bytes : limits_.max_text_bytes;
  return worker().Submit(worker().MakeJob(url, limit));
}

HttpTransferRef CurlHttpClient::Offload(std::function<void()> work) {
  return worker().Offload(std::move(work));
}

void CurlHttpClient::OnFrame(Engine&) {
  if (worker_) worker_->Deliver();
}

void CurlHttpClient::DeliverFinished() {
  if (worker_) worker_->Deliver();
}

void CurlHttpClient::Shutdown(double grace_seconds) {
  // Remembered even when no worker exists yet: a first request after this makes one that is
  // stopped at once and refuses it.
  shut_down_ = true;
  if (worker_) worker_->Stop(grace_seconds);
}

std::size_t CurlHttpClient::pending() const {
  if (!worker_) return 0;
  std::lock_guard lock(worker_->mu);
  // Includes results that are finished but still wait for Deliver.
  return worker_->pending;
}

bool CurlHttpClient::WaitForAll(double timeout_seconds) {
  if (!worker_) return true;
  Worker& w = *worker_;
  std::unique_lock lock(w.mu);
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(timeout_seconds));
  // Both counts include undelivered results, so 3 pending and 3 finished ends the wait. The lock
  // is let go while sleeping, so the worker can add results. Nothing is handed over here: that
  // takes a Deliver afterwards. Returns false when time runs out first.
  return w.all_finished.wait_until(lock, deadline, [&w] { return w.finished.size() >= w.pending; });
}

const HttpLimits& CurlHttpClient::limits() const {
  return limits_;
}

}  // namespace rw
