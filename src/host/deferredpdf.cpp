// The PDF library is opened when the printing plug-in first reads a PDF instead of when the host
// starts: no start-up needs it, and loading it (with the image decoders it brings) took the start
// a few milliseconds. The link step routes every call the host makes to one of its functions here
// (the linker's --wrap, set beside the list of these functions in src/host/CMakeLists.txt); each
// function is looked up once. A stand-in takes the object as its first argument and returns what
// the member returns, which is how the member itself is called.

#include <dlfcn.h>

#include <QtGlobal>

#include <QIODevice>
#include <QImage>
#include <QPdfDocument>
#include <QSize>
#include <QSizeF>

namespace {
void *pdfSymbol(const char *name)
{
    static void *const handle = [] {
        void *opened = dlopen(ZEMBIRA_QTPDF_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!opened)
            qFatal("Cannot load %s: %s", ZEMBIRA_QTPDF_SONAME, dlerror());
        return opened;
    }();
    void *symbol = dlsym(handle, name);
    if (!symbol)
        qFatal("Cannot find %s: %s", name, dlerror());
    return symbol;
}
} // namespace

// The library's own function, looked up on the first call (thread-safe through the static).
#define ZEMBIRA_DEFERRED_PDF(type, mangled)                                                                            \
    ([] {                                                                                                              \
        static const auto real = reinterpret_cast<type>(pdfSymbol(#mangled));                                          \
        return real;                                                                                                   \
    }())

extern "C" {
// QPdfDocument::QPdfDocument(QObject *)
void __wrap__ZN12QPdfDocumentC1EP7QObject(QPdfDocument *self, QObject *parent)
{
    ZEMBIRA_DEFERRED_PDF(void (*)(QPdfDocument *, QObject *), _ZN12QPdfDocumentC1EP7QObject)(self, parent);
}
// QPdfDocument::~QPdfDocument()
void __wrap__ZN12QPdfDocumentD1Ev(QPdfDocument *self)
{
    ZEMBIRA_DEFERRED_PDF(void (*)(QPdfDocument *), _ZN12QPdfDocumentD1Ev)(self);
}
// QPdfDocument::load(QIODevice *)
void __wrap__ZN12QPdfDocument4loadEP9QIODevice(QPdfDocument *self, QIODevice *device)
{
    ZEMBIRA_DEFERRED_PDF(void (*)(QPdfDocument *, QIODevice *), _ZN12QPdfDocument4loadEP9QIODevice)(self, device);
}
// QPdfDocument::status() const
QPdfDocument::Status __wrap__ZNK12QPdfDocument6statusEv(const QPdfDocument *self)
{
    return ZEMBIRA_DEFERRED_PDF(QPdfDocument::Status(*)(const QPdfDocument *), _ZNK12QPdfDocument6statusEv)(self);
}
// QPdfDocument::pageCount() const
int __wrap__ZNK12QPdfDocument9pageCountEv(const QPdfDocument *self)
{
    return ZEMBIRA_DEFERRED_PDF(int (*)(const QPdfDocument *), _ZNK12QPdfDocument9pageCountEv)(self);
}
// QPdfDocument::pagePointSize(int) const
QSizeF __wrap__ZNK12QPdfDocument13pagePointSizeEi(const QPdfDocument *self, int page)
{
    return ZEMBIRA_DEFERRED_PDF(QSizeF(*)(const QPdfDocument *, int), _ZNK12QPdfDocument13pagePointSizeEi)(self, page);
}
// QPdfDocument::render(int, QSize, QPdfDocumentRenderOptions)
QImage __wrap__ZN12QPdfDocument6renderEi5QSize25QPdfDocumentRenderOptions(QPdfDocument *self, int page, QSize size,
                                                                          QPdfDocumentRenderOptions options)
{
    return ZEMBIRA_DEFERRED_PDF(QImage(*)(QPdfDocument *, int, QSize, QPdfDocumentRenderOptions),
                                _ZN12QPdfDocument6renderEi5QSize25QPdfDocumentRenderOptions)(self, page, size, options);
}
}
