// The HTTP server of -view, on the loopback address only: the gallery page of the run's
// archives, their thumbnails and any level's pixels, each request checked by the rules of
// RequestGuard first. Its requests run on threads of its own.
#pragma once

#include "view/AnswerCache.h"
#include "view/ExportJob.h"
#include "view/ViewArchive.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the server serves, made before it starts and only read while it runs.
struct ViewContent {
    std::vector<std::unique_ptr<ViewArchive>> Archives; // in the run's order: a request's `a`
    std::string Page;                                    // the page at "/"
    bool RemoveAlpha = true; // thumbnails show DXT5 alpha as the export would write it
    // Exports from the page: what the page needs to show an export's command line (a JSON
    // object, handed to it as is), and what runs one. Without a runner none is offered.
    std::string ExportSetup = "{}";
    ExportRunner Export;
};

class ViewServer {
public:
    explicit ViewServer(const ViewContent& content);
    ~ViewServer();
    ViewServer(const ViewServer&) = delete;
    ViewServer& operator=(const ViewServer&) = delete;

    // Listens on 127.0.0.1:`port` (0: a free port the system picks) and serves from a
    // thread of its own. False when the port cannot be had.
    bool Start(int port);
    // The address that opens the page, its access token included.
    std::string Address() const;
    // Stops listening and waits, at most `limit`, for the requests in hand to end; false
    // when some still run (the caller then ends the process without waiting for them).
    bool Stop(std::chrono::milliseconds limit);
    // True while an export started from the page runs: after Stop the caller ends the
    // process rather than wait for it, as Ctrl-C ends an export of the command line.
    bool ExportRunning() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
