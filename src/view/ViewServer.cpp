#include "view/ViewServer.h"

#include "platform/Sockets.h"
#include "view/ExportOrder.h"
#include "view/RequestGuard.h"
#include "texture/AlphaRemoval.h"
#include "view/TextureLevels.h"

// The library's limits, before it is included: request lines and header lines of a few
// kilobytes are all a browser sends to this server.
#define CPPHTTPLIB_REQUEST_URI_MAX_LENGTH 4096
#define CPPHTTPLIB_HEADER_MAX_LENGTH 8192
#define CPPHTTPLIB_LISTEN_BACKLOG 16
// An export's form names up to a thousand textures: the body's own bound (MaxBodyBytes)
// applies to it rather than the library's smaller one for forms.
#define CPPHTTPLIB_FORM_URL_ENCODED_PAYLOAD_MAX_LENGTH (64u << 10)
#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace {

constexpr std::size_t ThumbnailCacheBytes = 64u << 20;
// A 2048 x 2048 level's pixels are 16 MiB: room for the levels the viewer steps through
// of the texture or two it shows.
constexpr std::size_t PixelsCacheBytes = 48u << 20;
// The threads that answer, and the accepted connections that may wait for one. When both
// are taken the accepting thread waits too, and further connections wait in the system's
// backlog or are refused by it: the connections in hand stay bounded.
constexpr std::size_t AnsweringThreads = 8;
constexpr std::size_t WaitingConnections = 64;
constexpr std::size_t MaxBodyBytes = 64u << 10;
// A request that stalls this long between two reads is dropped; an idle connection kept
// alive is closed sooner, so that stopping the server does not wait on a browser.
constexpr time_t ReadTimeoutSeconds = 5;
constexpr time_t KeepAliveSeconds = 1;

// cpp-httplib's own pool queues every accepted connection without bound; this one bounds
// the queue (see WaitingConnections).
class BoundedConnectionPool final : public httplib::TaskQueue {
public:
    BoundedConnectionPool()
    {
        for (std::size_t i = 0; i < AnsweringThreads; ++i)
            threads_.emplace_back([this] { Work(); });
    }

    void enqueue(std::function<void()> job) override
    {
        {
            std::unique_lock<std::mutex> lock(lock_);
            roomLeft_.wait(lock, [this] { return jobs_.size() < WaitingConnections; });
            jobs_.push_back(std::move(job));
        }
        jobWaiting_.notify_one();
    }

    // Runs the connections still queued (each closes its socket), then joins the threads.
    void shutdown() override
    {
        {
            const std::lock_guard<std::mutex> lock(lock_);
            stopping_ = true;
        }
        jobWaiting_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

private:
    void Work()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(lock_);
                jobWaiting_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty())
                    return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            roomLeft_.notify_one();
            job();
        }
    }

    std::mutex lock_;
    std::condition_variable jobWaiting_;
    std::condition_variable roomLeft_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// The request's parameter `name` as ReadDecimal reads it; when absent, 0 if `optional`.
bool ReadNumber(const httplib::Request& request, const char* name, std::uint32_t& value, bool optional = false)
{
    if (!request.has_param(name)) {
        value = 0;
        return optional;
    }
    return ReadDecimal(request.get_param_value(name), value);
}

void Refuse(httplib::Response& response, int status, const char* why)
{
    response.status = status;
    response.set_content(why, "text/plain; charset=utf-8");
}

} // namespace

struct ViewServer::Impl {
    explicit Impl(const ViewContent& served)
        : content(served), thumbnails(ThumbnailCacheBytes), pixels(PixelsCacheBytes), exportJob(served.Export)
    {
    }

    const ViewContent& content;
    AnswerCache thumbnails;
    AnswerCache pixels;
    ExportJob exportJob;
    // Each archive's keys, made by the first export asked for and only read afterwards.
    std::once_flag keysMade;
    std::vector<std::unordered_set<std::uint32_t>> keysOf;
    httplib::Server http;
    std::string token = NewAccessToken();
    int port = 0;
    std::thread listener;
    // Set by the listening thread when the server has ended, its connections closed.
    std::mutex endLock;
    std::condition_variable ended;
    bool hasEnded = false;

    httplib::Server::HandlerResponse Guard(const httplib::Request& request, httplib::Response& response);
    ViewArchive* ArchiveOf(const httplib::Request& request, std::uint32_t& archive, std::uint32_t& key);
    void AnswerThumbnail(const httplib::Request& request, httplib::Response& response);
    void AnswerPixels(const httplib::Request& request, httplib::Response& response);
    bool AreTexturesServed(const std::vector<ExportTexture>& textures);
    void AnswerExportStatus(httplib::Response& response);
    void StartExport(const httplib::Request& request, httplib::Response& response);
    void Route();
};

httplib::Server::HandlerResponse ViewServer::Impl::Guard(const httplib::Request& request, httplib::Response& response)
{
    using Handled = httplib::Server::HandlerResponse;
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_header("X-Frame-Options", "DENY");
    response.set_header("Content-Security-Policy", "frame-ancestors 'none'");
    response.set_header("Referrer-Policy", "no-referrer");
    response.set_header("Cache-Control", "no-store");
    if (!IsOwnHost(request.get_header_value("Host"), port)) {
        Refuse(response, 403, "This server answers only to the address it printed.\n");
        return Handled::Handled;
    }
    if (!IsOwnOrigin(request.get_header_value("Origin"), port) ||
        IsFromOtherPage(request.get_header_value("Sec-Fetch-Site"))) {
        Refuse(response, 403, "This server answers only its own page.\n");
        return Handled::Handled;
    }
    const std::string cookie = TokenCookieName(port);
    if (request.path == "/" && request.has_param("token")) {
        if (!SameToken(request.get_param_value("token"), token)) {
            Refuse(response, 403, "This address's token is not this server's.\n");
            return Handled::Handled;
        }
        // The token leaves the address bar and the history: from here on the cookie,
        // which no script can read and no other site's page sends, carries it.
        response.set_header("Set-Cookie", cookie + "=" + token + "; Path=/; HttpOnly; SameSite=Strict");
        response.set_redirect("/", 303);
        return Handled::Handled;
    }
    if (!SameToken(CookieValue(request.get_header_value("Cookie"), cookie), token)) {
        Refuse(response, 403, "Open the address the tool printed.\n");
        return Handled::Handled;
    }
    return Handled::Unhandled;
}

ViewArchive* ViewServer::Impl::ArchiveOf(const httplib::Request& request, std::uint32_t& archive, std::uint32_t& key)
{
    if (!ReadNumber(request, "a", archive) || !ReadNumber(request, "k", key) ||
        archive >= content.Archives.size())
        return nullptr;
    return content.Archives[archive].get();
}

void ViewServer::Impl::AnswerThumbnail(const httplib::Request& request, httplib::Response& response)
{
    std::uint32_t archive = 0, key = 0;
    ViewArchive* const source = ArchiveOf(request, archive, key);
    if (source == nullptr)
        return Refuse(response, 404, "No such texture.\n");
    std::shared_ptr<const std::string> png = thumbnails.Find(archive, key);
    if (!png) {
        LoadedTexture texture;
        if (!source->LoadForThumbnail(key, texture))
            return Refuse(response, 404, "No such texture.\n");
        EncodedPng encoded;
        const bool alphaRemoved = AlphaRemovalApplies(texture.Header, content.RemoveAlpha);
        if (!EncodeServedThumbnail(texture, alphaRemoved, encoded))
            return Refuse(response, 404, "This texture has no thumbnail.\n");
        png = std::make_shared<const std::string>(reinterpret_cast<const char*>(encoded.Bytes.get()), encoded.Size);
        thumbnails.Keep(archive, key, png);
    }
    response.set_content(*png, "image/png");
}

void ViewServer::Impl::AnswerPixels(const httplib::Request& request, httplib::Response& response)
{
    std::uint32_t archive = 0, key = 0, level = 0, face = 0;
    ViewArchive* const source = ArchiveOf(request, archive, key);
    if (source == nullptr || !ReadNumber(request, "l", level, true) || !ReadNumber(request, "f", face, true))
        return Refuse(response, 404, "No such texture, level or face.\n");
    // Levels above 255 or faces above 15 exist in no texture.
    const std::uint32_t part = level < 256 && face < 16 ? level << 4 | face : 0xFFFFFFFF;
    std::shared_ptr<const std::string> body = part != 0xFFFFFFFF ? pixels.Find(archive, key, part) : nullptr;
    if (!body) {
        LoadedTexture texture;
        std::string made;
        if (part == 0xFFFFFFFF || !source->LoadThrough(key, level, texture) ||
            !EncodeLevelPixels(texture, level, face, made))
            return Refuse(response, 404, "No such texture, level or face.\n");
        body = std::make_shared<const std::string>(std::move(made));
        pixels.Keep(archive, key, body, part);
    }
    // Sent from the kept answer itself: a large level is not copied again.
    response.set_content_provider(
        body->size(), "application/octet-stream",
        [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            return sink.write(body->data() + offset, length);
        });
}

bool ViewServer::Impl::AreTexturesServed(const std::vector<ExportTexture>& textures)
{
    std::call_once(keysMade, [this] {
        for (const std::unique_ptr<ViewArchive>& archive : content.Archives) {
            keysOf.emplace_back();
            for (const GalleryCard& card : archive->Cards())
                keysOf.back().insert(card.Key);
        }
    });
    for (const ExportTexture& texture : textures)
        if (keysOf[texture.Archive].count(texture.Key) == 0)
            return false;
    return true;
}

void ViewServer::Impl::AnswerExportStatus(httplib::Response& response)
{
    response.set_content("{\"setup\":" + content.ExportSetup + ",\"limit\":" + std::to_string(MaxExportTextures) +
                             ",\"job\":" + exportJob.StatusJson() + "}",
                         "application/json");
}

// Only the page itself may start an export: a browser names the page's origin on every
// POST, and the guard has refused any other. The form is parsed here from the body alone,
// so nothing in the address adds to it.
void ViewServer::Impl::StartExport(const httplib::Request& request, httplib::Response& response)
{
    if (!content.Export)
        return Refuse(response, 404, "This server exports nothing.\n");
    if (request.get_header_value("Origin").empty())
        return Refuse(response, 403, "This server answers only its own page.\n");
    const std::string type = request.get_header_value("Content-Type");
    if (type.compare(0, 33, "application/x-www-form-urlencoded") != 0)
        return Refuse(response, 400, "Send the export's form as application/x-www-form-urlencoded.\n");
    httplib::Params fields;
    httplib::detail::parse_query_text(request.body, fields);
    ExportOrder order;
    const std::string problem = ReadExportOrder(fields, content.Archives.size(), order);
    if (!problem.empty())
        return Refuse(response, 400, (problem + "\n").c_str());
    if (!AreTexturesServed(order.Textures))
        return Refuse(response, 400, "A texture of the form is not served here.\n");
    if (!exportJob.Start(std::move(order)))
        return Refuse(response, 409, "An export is running; start the next when it ends.\n");
    response.status = 202;
    AnswerExportStatus(response);
}

void ViewServer::Impl::Route()
{
    http.new_task_queue = [] { return new BoundedConnectionPool(); };
    // The headers and the body go out in two writes: Nagle's algorithm would hold the
    // second until the browser's delayed acknowledgement of the first, some 40 ms a request.
    http.set_tcp_nodelay(true);
    http.set_socket_options(
        [](socket_t socket) { Platform::MakeListeningSocketExclusive(static_cast<std::intptr_t>(socket)); });
    http.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        return Guard(request, response);
    });
    http.Get("/", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content(content.Page, "text/html; charset=utf-8");
    });
    http.Get("/thumb", [this](const httplib::Request& request, httplib::Response& response) {
        AnswerThumbnail(request, response);
    });
    http.Get("/pixels", [this](const httplib::Request& request, httplib::Response& response) {
        AnswerPixels(request, response);
    });
    http.Get("/export", [this](const httplib::Request&, httplib::Response& response) {
        AnswerExportStatus(response);
    });
    http.Post("/export", [this](const httplib::Request& request, httplib::Response& response) {
        StartExport(request, response);
    });
    http.set_payload_max_length(MaxBodyBytes);
    http.set_read_timeout(ReadTimeoutSeconds, 0);
    http.set_write_timeout(ReadTimeoutSeconds, 0);
    http.set_keep_alive_timeout(KeepAliveSeconds);
}

ViewServer::ViewServer(const ViewContent& content) : impl_(std::make_unique<Impl>(content))
{
    impl_->Route();
}

ViewServer::~ViewServer()
{
    if (impl_->listener.joinable()) {
        impl_->http.stop();
        impl_->listener.join();
    }
}

bool ViewServer::Start(int port)
{
    Impl& server = *impl_;
    server.port = port == 0 ? server.http.bind_to_any_port("127.0.0.1") : port;
    if (server.port <= 0 || (port != 0 && !server.http.bind_to_port("127.0.0.1", port)))
        return false;
    server.listener = std::thread([&server] {
        server.http.listen_after_bind();
        {
            const std::lock_guard<std::mutex> lock(server.endLock);
            server.hasEnded = true;
        }
        server.ended.notify_all();
    });
    return true;
}

std::string ViewServer::Address() const
{
    return "http://127.0.0.1:" + std::to_string(impl_->port) + "/?token=" + impl_->token;
}

bool ViewServer::Stop(std::chrono::milliseconds limit)
{
    Impl& server = *impl_;
    if (!server.listener.joinable())
        return true;
    server.http.stop();
    std::unique_lock<std::mutex> lock(server.endLock);
    if (!server.ended.wait_for(lock, limit, [&server] { return server.hasEnded; }))
        return false;
    lock.unlock();
    server.listener.join();
    return true;
}

bool ViewServer::ExportRunning() const
{
    return impl_->exportJob.Running();
}
