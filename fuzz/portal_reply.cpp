// The results map of the screenshot portal's Response, with values of the
// types a D-Bus reply can carry, and the file URI in it. The file it names is
// read and then removed, so it is an absolute path or nothing; and any
// absolute file name, sent as the portal sends it (a file:// URI, escaped),
// comes back exactly.
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "platform/portal/screen_grab_portal.h"

#include <QDir>

#include <QStringList>
#include <QUrl>
#include <algorithm>

namespace {

QByteArray Bytes(TFuzzInput& In) {
    const size_t size = std::min<size_t>(In.U8(), In.RestSize());
    QByteArray bytes(reinterpret_cast<const char*>(In.Rest()), qsizetype(size));
    for (size_t i = 0; i < size; ++i) In.U8();
    return bytes;
}

QVariant Value(TFuzzInput& In, int Depth) {
    switch (In.Choose(7)) {
    case 0:
        return QString::fromUtf8(Bytes(In));
    case 1:
        return Bytes(In);
    case 2:
        return In.I32();
    case 3:
        return bool(In.U8() & 1);
    case 4:
        return QString::fromUtf8(Bytes(In)).split(',');
    case 5:
        return QUrl(QString::fromUtf8(Bytes(In)));
    default: {
        QVariantMap map;
        if (Depth < 3) map.insert(QString::fromUtf8(Bytes(In)), Value(In, Depth + 1));
        return map;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TFuzzInput in(Data, Size);
    // A few entries; an empty key stands for "uri", so that most maps name a file.
    QVariantMap results;
    for (int entries = in.Choose(4); entries > 0; --entries) {
        QString key = QString::fromUtf8(Bytes(in));
        results.insert(key.isEmpty() ? QStringLiteral("uri") : key, Value(in, 0));
    }
    const QString file = ScreenshotFile(results);
    FUZZ_CHECK(file.isEmpty() || QDir::isAbsolutePath(file));

    // The rest of the input as a file name in the portal's own shape.
    const QString path = QDir::cleanPath('/' + QString::fromUtf8(Bytes(in)));
    const QVariantMap sent{{"uri", QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)}};
    FUZZ_CHECK(ScreenshotFile(sent) == path);
    return 0;
}
