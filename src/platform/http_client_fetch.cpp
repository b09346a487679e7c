// HttpClient::Fetch, one source for the desktop's and the page's clients alike.
#include "platform/http_client.h"

#include <utility>

namespace pf {

// The address by reference: a by-value one would be one more temporary of the co_await.
HttpClient::Fetching HttpClient::Fetch(const std::string& url, HttpRequestOptions request) {
    return Fetching(*this, url, request);
}

HttpClient::Fetching::Fetching(HttpClient& http, const std::string& url, HttpRequestOptions request)
    : _http(&http), _alive(http.Lifetime()), _state(std::make_shared<State>()) {
    _id = http.Get(
        url,
        [state = _state](Result<HttpResponse> r) {
            state->answer = std::move(r);
            state->done = true;
        },
        request);
}

HttpClient::Fetching::~Fetching() {
    // The engine may take its client down before the tasks that wait on it.
    if (_state && !_state->done && !_alive.expired()) _http->Cancel(_id);
    _state.reset();
    _alive.reset();
}

bool HttpClient::Fetching::await_ready() const noexcept {
    return _state->done;
}

void HttpClient::Fetching::await_suspend(std::coroutine_handle<Task::promise_type> h) noexcept {
    // A raw pointer: the condition is one more co_await temporary, and the state outlives it.
    const State* waiting = _state.get();
    detail::WaitAwaiter wait{WaitKind::Condition, 0, [waiting] { return waiting->done; }, false};
    wait.await_suspend(h);
}

Result<HttpResponse> HttpClient::Fetching::await_resume() {
    return std::move(_state->answer);
}

}  // namespace pf
