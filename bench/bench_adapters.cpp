// What reading the adapter tables costs: the floor that a tick cannot go below (one IPv4 address
// dump, then the statistics of just the addressed links, asked for in one batch), the whole-table
// dumps the program once made, the backend's reads, one clsIPStatistics refresh on the bare
// backend, and the whole program's tick: every window's refresh and the launcher's watch through
// the tables they share. Run through bench_adapters.sh, which also runs it among many links.
#include "adapters/SharedTables.h"
#include "adapters/clsAdaptors.h"
#include "adapters/clsIPStatistics.h"
#include "adapters/linux/NetlinkIpHelper.h"
#include "runtime/Clock.h"
#include "runtime/MessageBoxService.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <libmnl/libmnl.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace {

// The floor: one link dump and one IPv4 address dump over a socket kept open, each message read
// no further than the one attribute that a table needs from it.
class BareDumps {
public:
    BareDumps() : socket_(mnl_socket_open2(NETLINK_ROUTE, SOCK_CLOEXEC)), buffer_(32 * 1024) {
        if (socket_ && mnl_socket_bind(socket_.get(), 0, MNL_SOCKET_AUTOPID) == 0) {
            portId_ = mnl_socket_get_portid(socket_.get());
        } else {
            socket_.reset();
        }
    }

    bool ready() const { return socket_ != nullptr; }

    // Messages seen, or -1 when the dump failed. An address dump can note each address's link.
    long dump(std::uint16_t type, std::vector<std::uint32_t>* links = nullptr) {
        nlmsghdr* request = mnl_nlmsg_put_header(buffer_.data());
        request->nlmsg_type = type;
        request->nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
        request->nlmsg_seq = ++sequence_;
        if (type == RTM_GETLINK) {
            static_cast<ifinfomsg*>(mnl_nlmsg_put_extra_header(request, sizeof(ifinfomsg)))
                ->ifi_family = AF_UNSPEC;
        } else {
            static_cast<ifaddrmsg*>(mnl_nlmsg_put_extra_header(request, sizeof(ifaddrmsg)))
                ->ifa_family = AF_INET;
        }
        if (mnl_socket_sendto(socket_.get(), request, request->nlmsg_len) < 0) {
            return -1;
        }
        Tally tally{type == RTM_GETLINK ? std::uint16_t{IFLA_STATS64} : std::uint16_t{IFA_LOCAL},
                    links};
        for (int result = MNL_CB_OK; result == MNL_CB_OK;) {
            const auto received =
                mnl_socket_recvfrom(socket_.get(), buffer_.data(), buffer_.size());
            if (received <= 0) {
                return -1;
            }
            result = mnl_cb_run(buffer_.data(), static_cast<std::size_t>(received), sequence_,
                                portId_, &Tally::onMessage, &tally);
            if (result == MNL_CB_ERROR) {
                return -1;
            }
        }
        benchmark::DoNotOptimize(tally.sum);
        return tally.messages;
    }

    // The floor of a tick: the address dump, then one RTM_GETLINK per addressed link, all sent in
    // one datagram. Links answered, or -1 on failure.
    long addressedLinks() {
        indices_.clear();
        if (dump(RTM_GETADDR, &indices_) < 0) {
            return -1;
        }
        std::sort(indices_.begin(), indices_.end());
        indices_.erase(std::unique(indices_.begin(), indices_.end()), indices_.end());
        const unsigned first = sequence_ + 1;
        char* next = buffer_.data();
        for (const std::uint32_t index : indices_) {
            nlmsghdr* request = mnl_nlmsg_put_header(next);
            request->nlmsg_type = RTM_GETLINK;
            request->nlmsg_flags = NLM_F_REQUEST;
            request->nlmsg_seq = ++sequence_;
            auto* link =
                static_cast<ifinfomsg*>(mnl_nlmsg_put_extra_header(request, sizeof(ifinfomsg)));
            link->ifi_family = AF_UNSPEC;
            link->ifi_index = static_cast<int>(index);
            next += request->nlmsg_len;
        }
        if (mnl_socket_sendto(socket_.get(), buffer_.data(),
                              static_cast<std::size_t>(next - buffer_.data())) < 0) {
            return -1;
        }
        Tally tally{IFLA_STATS64};
        for (std::size_t answered = 0; answered < indices_.size(); ++answered) {
            const auto received =
                mnl_socket_recvfrom(socket_.get(), buffer_.data(), buffer_.size());
            if (received <= 0) {
                return -1;
            }
            const auto* message = reinterpret_cast<const nlmsghdr*>(buffer_.data());
            if (message->nlmsg_seq < first || message->nlmsg_type != RTM_NEWLINK) {
                return -1;
            }
            Tally::onMessage(message, &tally);
        }
        benchmark::DoNotOptimize(tally.sum);
        return tally.messages;
    }

private:
    struct Tally {
        std::uint16_t wanted;
        std::vector<std::uint32_t>* links = nullptr;
        long messages = 0;
        std::uint64_t sum = 0;

        static int onMessage(const nlmsghdr* message, void* data) {
            auto& tally = *static_cast<Tally*>(data);
            ++tally.messages;
            if (tally.links != nullptr) {
                tally.links->push_back(
                    static_cast<const ifaddrmsg*>(mnl_nlmsg_get_payload(message))->ifa_index);
            }
            const std::size_t header =
                tally.wanted == IFLA_STATS64 ? sizeof(ifinfomsg) : sizeof(ifaddrmsg);
            mnl_attr_parse(message, header, &Tally::onAttribute, data);
            return MNL_CB_OK;
        }

        static int onAttribute(const nlattr* attribute, void* data) {
            auto& tally = *static_cast<Tally*>(data);
            if (mnl_attr_get_type(attribute) == tally.wanted &&
                mnl_attr_get_payload_len(attribute) >= sizeof(std::uint32_t)) {
                tally.sum += mnl_attr_get_u32(attribute);
                return MNL_CB_STOP;
            }
            return MNL_CB_OK;
        }
    };

    struct Closer {
        void operator()(mnl_socket* socket) const { mnl_socket_close(socket); }
    };

    std::unique_ptr<mnl_socket, Closer> socket_;
    std::vector<char> buffer_;
    unsigned portId_ = 0;
    unsigned sequence_ = 0;
    std::vector<std::uint32_t> indices_;
};

// Time that moves only when the benchmark says: each iteration is a tick of its own.
class TickClock : public lw::Clock {
public:
    lw::TimeOfDay now() const override { return {}; }
    std::chrono::milliseconds elapsed() const override { return elapsed_; }
    void nextTick() { elapsed_ += std::chrono::seconds{1}; }

private:
    std::chrono::milliseconds elapsed_{0};
};

// A refresh that shows a message box has failed; the benchmark must not time that.
class CountingMessageBox : public lw::MessageBoxService {
public:
    void show(const std::string&, int, const std::string&) override { ++shown; }
    int shown = 0;
};

void BM_BareNetlinkDumps(benchmark::State& state) {
    BareDumps dumps;
    if (!dumps.ready()) {
        state.SkipWithError("no netlink socket");
        return;
    }
    for (auto _ : state) {
        const long links = dumps.dump(RTM_GETLINK);
        const long addresses = dumps.dump(RTM_GETADDR);
        if (links < 0 || addresses < 0) {
            state.SkipWithError("dump failed");
            break;
        }
        // A label, not counters: the CSV report wants the same counters in every benchmark.
        state.SetLabel(std::to_string(links) + " links, " + std::to_string(addresses) +
                       " addresses");
    }
}
BENCHMARK(BM_BareNetlinkDumps);

void BM_TickFloor(benchmark::State& state) {
    BareDumps dumps;
    if (!dumps.ready()) {
        state.SkipWithError("no netlink socket");
        return;
    }
    for (auto _ : state) {
        const long links = dumps.addressedLinks();
        if (links < 0) {
            state.SkipWithError("read failed");
            break;
        }
        state.SetLabel(std::to_string(links) + " addressed links");
    }
}
BENCHMARK(BM_TickFloor);

void BM_NetlinkIpHelperRead(benchmark::State& state) {
    lw::NetlinkIpHelper backend;
    for (auto _ : state) {
        const auto links = backend.readInterfaceTable();
        const auto addresses = backend.readAddressTable();
        if (links.status != lw::IpHelperStatus::Ok || addresses.status != lw::IpHelperStatus::Ok) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(links.rows.data());
        benchmark::DoNotOptimize(addresses.rows.data());
    }
}
BENCHMARK(BM_NetlinkIpHelperRead);

void BM_UpdateAdaptorsStat(benchmark::State& state) {
    lw::NetlinkIpHelper backend;
    CountingMessageBox messages;
    lw::clsIPStatistics statistics(backend, messages);
    statistics.setChoose_Adaptor(1);
    for (auto _ : state) {
        statistics.Update_Adaptors_Stat();
        benchmark::DoNotOptimize(statistics.BytesRecieved());
    }
    state.SetLabel(std::to_string(statistics.Found_Adaptors()) + " adaptors");
    if (messages.shown != 0) {
        state.SkipWithError("a message box was shown: a read failed");
    }
}
BENCHMARK(BM_UpdateAdaptorsStat);

// One tick of the whole program with this many monitor windows: each refreshes its statistics,
// then the launcher's watch counts the adapters and looks for their links.
void BM_ProgramTick(benchmark::State& state) {
    lw::NetlinkIpHelper backend;
    TickClock clock;
    lw::SharedTables tables(backend, clock);
    CountingMessageBox messages;
    std::vector<std::unique_ptr<lw::clsIPStatistics>> windows;
    for (int i = 0; i < state.range(0); ++i) {
        windows.push_back(std::make_unique<lw::clsIPStatistics>(tables, messages));
        windows.back()->setChoose_Adaptor(std::min(i + 1, windows.back()->Found_Adaptors()));
    }
    lw::clsAdaptors watch(tables, messages);
    for (auto _ : state) {
        clock.nextTick();
        for (auto& window : windows) {
            window->setChoose_Adaptor(window->Choose_Adaptor());
            window->Update_Adaptors_Stat();
            benchmark::DoNotOptimize(window->BytesRecieved());
        }
        benchmark::DoNotOptimize(watch.tryUpdateAdaptorCount());
        benchmark::DoNotOptimize(tables.readInterfaceTable().rows.size());
    }
    state.SetLabel(std::to_string(windows.front()->Found_Adaptors()) + " adaptors");
    if (messages.shown != 0) {
        state.SkipWithError("a message box was shown: a read failed");
    }
}
BENCHMARK(BM_ProgramTick)->Arg(1)->Arg(16);

} // namespace

BENCHMARK_MAIN();
