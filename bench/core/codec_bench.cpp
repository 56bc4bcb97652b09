/*
 * Measures how fast StandardMessageCodec turns three shapes of value into bytes and back: a
 * five-entry map of mixed values, a preference map whose entries cycle through four value kinds,
 * and one large byte array. Each benchmark builds its value once and hands it to a shared encode
 * or decode loop. The decode loop encodes the value before timing starts, so only decoding is
 * measured. Both loops report bytes processed, so results read as throughput over the encoded
 * size.
 */
#include <benchmark/benchmark.h>

#include <QVariantList>
#include <QVariantMap>

#include "core/platform/standardmessagecodec.h"

namespace {

// A method call as the library sends it most: a small map of mixed values.
QVariant smallCall()
{
    QVariantMap m;
    m.insert(QStringLiteral("key"), QStringLiteral("shop_receipt_footer_line_1"));
    m.insert(QStringLiteral("value"), QStringLiteral("Thank you for visiting!"));
    m.insert(QStringLiteral("count"), qint64(42));
    m.insert(QStringLiteral("amount"), 1234.5);
    m.insert(QStringLiteral("flag"), true);
    return m;
}

// The whole preference store of a configured shop, as getAll answers it.
QVariant preferenceStore(int keys)
{
    QVariantMap m;
    for (int i = 0; i < keys; ++i) {
        const QString key = QStringLiteral("preference_key_%1").arg(i);
        // i % 4 cycles the value kind, so 100 keys give 25 strings, 25 integers, 25 doubles and 25
        // three-string lists.
        switch (i % 4) {
        case 0:
            m.insert(key, QStringLiteral("value number %1").arg(i));
            break;
        case 1:
            m.insert(key, qint64(i));
            break;
        case 2:
            m.insert(key, double(i) / 3);
            break;
        default:
            m.insert(key, QVariantList{QStringLiteral("Cash"), QStringLiteral("Card"), QStringLiteral("UPI")});
        }
    }
    return m;
}

// A raster print job: one large byte array.
QVariant printBytes(int size)
{
    // Every byte holds the same value; the size is the benchmark's argument, 4096 or 1 << 20.
    return QByteArray(size, '\x1b');
}

void encode(benchmark::State &state, const QVariant &value)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray out = StandardMessageCodec::encode(value);
        // Summed per iteration, since each encoded size is known only after encoding.
        bytes += out.size();
        // Keeps the output observable so the encode call is not optimised away.
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(bytes);
}

void decode(benchmark::State &state, const QVariant &value)
{
    // Encoded once, outside the timed loop, so the timing covers decoding alone.
    const QByteArray in = StandardMessageCodec::encode(value);
    for (auto _ : state) {
        QVariant v = StandardMessageCodec::decode(in);
        benchmark::DoNotOptimize(v);
    }
    // Every iteration decodes the same buffer, so bytes processed is iterations times its size.
    state.SetBytesProcessed(qint64(state.iterations()) * in.size());
}

void BM_EncodeSmallCall(benchmark::State &s)
{
    encode(s, smallCall());
}
void BM_DecodeSmallCall(benchmark::State &s)
{
    decode(s, smallCall());
}
void BM_EncodePreferenceStore(benchmark::State &s)
{
    encode(s, preferenceStore(int(s.range(0))));
}
void BM_DecodePreferenceStore(benchmark::State &s)
{
    decode(s, preferenceStore(int(s.range(0))));
}
void BM_EncodeBytes(benchmark::State &s)
{
    encode(s, printBytes(int(s.range(0))));
}
void BM_DecodeBytes(benchmark::State &s)
{
    decode(s, printBytes(int(s.range(0))));
}

} // namespace

BENCHMARK(BM_EncodeSmallCall);
BENCHMARK(BM_DecodeSmallCall);
// range(0) is the key count, 100 and then 1000 entries.
BENCHMARK(BM_EncodePreferenceStore)->Arg(100)->Arg(1000);
BENCHMARK(BM_DecodePreferenceStore)->Arg(100)->Arg(1000);
BENCHMARK(BM_EncodeBytes)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_DecodeBytes)->Arg(4096)->Arg(1 << 20);

BENCHMARK_MAIN();
