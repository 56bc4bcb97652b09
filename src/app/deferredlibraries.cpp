// The archive, inflate, spreadsheet and barcode libraries are opened when first called instead of
// when the application starts: nothing on the first screen uses them, and loading them (with the
// compression libraries they bring) takes the start-up several milliseconds. Each has a stable C
// interface, so the link step routes every call the application makes to one of their functions
// here (the linker's --wrap, set beside the list of these functions in src/CMakeLists.txt); each
// function is looked up once. A C++ library is opened late the other way: through a module of
// App's behind a typed entry table (core/platform/latemodule.h).

#include <dlfcn.h>

#include <QtGlobal>

#include <isa-l/igzip_lib.h>
#include <xlsxwriter.h>
#include <zint.h>
#include <zip.h>

namespace {
// One value per shared object that is opened late. Each wrapper below names the library its
// function lives in.
enum class DeferredLibrary { archive, inflate, spreadsheet, barcode };

// Returns the library's handle and opens it on the first request. Each case has its own
// function-local static, so each library is opened at most once. Concurrent first calls are
// serialised by C++ static initialisation, and a library that is never asked for is never loaded.
void *deferredHandle(DeferredLibrary library)
{
    // A library that cannot be opened ends the process with dlerror's text. The wrappers have no
    // way to report the failure to callers that expect the real function.
    const auto open = [](const char *soname) {
        // RTLD_NOW resolves the library's own references at load time, so a missing dependency
        // fails here and not in the middle of a call. RTLD_LOCAL keeps its symbols from resolving
        // objects loaded later.
        void *handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            qFatal("Cannot load %s: %s", soname, dlerror());
        return handle;
    };
    switch (library) {
    case DeferredLibrary::archive: {
        static void *const handle = open(ZEMBIRA_LIBZIP_SONAME);
        return handle;
    }
    case DeferredLibrary::inflate: {
        static void *const handle = open(ZEMBIRA_ISAL_SONAME);
        return handle;
    }
    case DeferredLibrary::spreadsheet: {
        static void *const handle = open(ZEMBIRA_XLSXWRITER_SONAME);
        return handle;
    }
    case DeferredLibrary::barcode: {
        static void *const handle = open(ZEMBIRA_ZINT_SONAME);
        return handle;
    }
    }
    // Every enumerator returns above, so this marks an out-of-range value as impossible.
    Q_UNREACHABLE();
}

// Opens the library if needed, then finds the function by name. A missing symbol is fatal as well,
// so the pointer returned is never null.
void *deferredSymbol(DeferredLibrary library, const char *name)
{
    void *symbol = dlsym(deferredHandle(library), name);
    if (!symbol)
        qFatal("Cannot find %s: %s", name, dlerror());
    return symbol;
}
} // namespace

// The library's own function, looked up on the first call (thread-safe through the static).
#define ZEMBIRA_DEFERRED(library, function)                                                                            \
    ([] {                                                                                                              \
        static const auto real =                                                                                       \
            reinterpret_cast<decltype(&function)>(deferredSymbol(DeferredLibrary::library, #function));                \
        return real;                                                                                                   \
    }())

extern "C" {
// libzip
int __wrap_zip_close(zip_t *a)
{
    // Each __wrap_ function keeps the real function's exact signature and forwards its arguments
    // unchanged. The macro's lambda keeps the resolved pointer in its own static, so dlsym runs
    // once per wrapped function, on that function's first call.
    return ZEMBIRA_DEFERRED(archive, zip_close)(a);
}
zip_int64_t __wrap_zip_dir_add(zip_t *a, const char *b, zip_flags_t c)
{
    return ZEMBIRA_DEFERRED(archive, zip_dir_add)(a, b, c);
}
void __wrap_zip_discard(zip_t *a)
{
    // Functions returning void are forwarded without a return. The call still resolves and opens
    // libzip on first use like the others.
    ZEMBIRA_DEFERRED(archive, zip_discard)(a);
}
void __wrap_zip_error_fini(zip_error_t *a)
{
    ZEMBIRA_DEFERRED(archive, zip_error_fini)(a);
}
void __wrap_zip_error_init_with_code(zip_error_t *a, int b)
{
    ZEMBIRA_DEFERRED(archive, zip_error_init_with_code)(a, b);
}
const char *__wrap_zip_error_strerror(zip_error_t *a)
{
    return ZEMBIRA_DEFERRED(archive, zip_error_strerror)(a);
}
int __wrap_zip_fclose(zip_file_t *a)
{
    return ZEMBIRA_DEFERRED(archive, zip_fclose)(a);
}
zip_int64_t __wrap_zip_file_add(zip_t *a, const char *b, zip_source_t *c, zip_flags_t d)
{
    return ZEMBIRA_DEFERRED(archive, zip_file_add)(a, b, c, d);
}
int __wrap_zip_file_get_external_attributes(zip_t *a, zip_uint64_t b, zip_flags_t c, zip_uint8_t *d, zip_uint32_t *e)
{
    return ZEMBIRA_DEFERRED(archive, zip_file_get_external_attributes)(a, b, c, d, e);
}
int __wrap_zip_file_set_external_attributes(zip_t *a, zip_uint64_t b, zip_flags_t c, zip_uint8_t d, zip_uint32_t e)
{
    return ZEMBIRA_DEFERRED(archive, zip_file_set_external_attributes)(a, b, c, d, e);
}
int __wrap_zip_file_set_mtime(zip_t *a, zip_uint64_t b, time_t c, zip_flags_t d)
{
    return ZEMBIRA_DEFERRED(archive, zip_file_set_mtime)(a, b, c, d);
}
const char *__wrap_zip_file_strerror(zip_file_t *a)
{
    return ZEMBIRA_DEFERRED(archive, zip_file_strerror)(a);
}
zip_file_t *__wrap_zip_fopen_index(zip_t *a, zip_uint64_t b, zip_flags_t c)
{
    return ZEMBIRA_DEFERRED(archive, zip_fopen_index)(a, b, c);
}
zip_int64_t __wrap_zip_fread(zip_file_t *a, void *b, zip_uint64_t c)
{
    return ZEMBIRA_DEFERRED(archive, zip_fread)(a, b, c);
}
zip_int64_t __wrap_zip_get_num_entries(zip_t *a, zip_flags_t b)
{
    return ZEMBIRA_DEFERRED(archive, zip_get_num_entries)(a, b);
}
zip_int64_t __wrap_zip_name_locate(zip_t *a, const char *b, zip_flags_t c)
{
    return ZEMBIRA_DEFERRED(archive, zip_name_locate)(a, b, c);
}
zip_t *__wrap_zip_open(const char *a, int b, int *c)
{
    return ZEMBIRA_DEFERRED(archive, zip_open)(a, b, c);
}
int __wrap_zip_register_progress_callback_with_state(zip_t *a, double b, zip_progress_callback c, void (*d)(void *),
                                                     void *e)
{
    // The progress callback and the state-freeing function pass through as given, so libzip calls
    // the application's code directly.
    return ZEMBIRA_DEFERRED(archive, zip_register_progress_callback_with_state)(a, b, c, d, e);
}
int __wrap_zip_set_file_compression(zip_t *a, zip_uint64_t b, zip_int32_t c, zip_uint32_t d)
{
    return ZEMBIRA_DEFERRED(archive, zip_set_file_compression)(a, b, c, d);
}
zip_source_t *__wrap_zip_source_file(zip_t *a, const char *b, zip_uint64_t c, zip_int64_t d)
{
    return ZEMBIRA_DEFERRED(archive, zip_source_file)(a, b, c, d);
}
void __wrap_zip_source_free(zip_source_t *a)
{
    ZEMBIRA_DEFERRED(archive, zip_source_free)(a);
}
zip_source_t *__wrap_zip_source_zip(zip_t *a, zip_t *b, zip_uint64_t c, zip_flags_t d, zip_uint64_t e, zip_int64_t f)
{
    return ZEMBIRA_DEFERRED(archive, zip_source_zip)(a, b, c, d, e, f);
}
int __wrap_zip_stat_index(zip_t *a, zip_uint64_t b, zip_flags_t c, zip_stat_t *d)
{
    return ZEMBIRA_DEFERRED(archive, zip_stat_index)(a, b, c, d);
}
void __wrap_zip_stat_init(zip_stat_t *a)
{
    ZEMBIRA_DEFERRED(archive, zip_stat_init)(a);
}
const char *__wrap_zip_strerror(zip_t *a)
{
    return ZEMBIRA_DEFERRED(archive, zip_strerror)(a);
}

// ISA-L's inflate
int __wrap_isal_inflate(inflate_state *a)
{
    // Either of the two inflate functions opens ISA-L on its first call. The other then resolves
    // from the same cached handle.
    return ZEMBIRA_DEFERRED(inflate, isal_inflate)(a);
}
void __wrap_isal_inflate_init(inflate_state *a)
{
    ZEMBIRA_DEFERRED(inflate, isal_inflate_init)(a);
}

// libxlsxwriter
char *__wrap_lxw_strerror(lxw_error a)
{
    return ZEMBIRA_DEFERRED(spreadsheet, lxw_strerror)(a);
}
lxw_worksheet *__wrap_workbook_add_worksheet(lxw_workbook *a, const char *b)
{
    // Worksheets come from the workbook made through workbook_new_opt, and every spreadsheet call
    // goes through the one handle that opened libxlsxwriter.
    return ZEMBIRA_DEFERRED(spreadsheet, workbook_add_worksheet)(a, b);
}
lxw_error __wrap_workbook_close(lxw_workbook *a)
{
    return ZEMBIRA_DEFERRED(spreadsheet, workbook_close)(a);
}
lxw_workbook *__wrap_workbook_new_opt(const char *a, lxw_workbook_options *b)
{
    return ZEMBIRA_DEFERRED(spreadsheet, workbook_new_opt)(a, b);
}
lxw_error __wrap_worksheet_write_number(lxw_worksheet *a, lxw_row_t b, lxw_col_t c, double d, lxw_format *e)
{
    return ZEMBIRA_DEFERRED(spreadsheet, worksheet_write_number)(a, b, c, d, e);
}
lxw_error __wrap_worksheet_write_string(lxw_worksheet *a, lxw_row_t b, lxw_col_t c, const char *d, lxw_format *e)
{
    return ZEMBIRA_DEFERRED(spreadsheet, worksheet_write_string)(a, b, c, d, e);
}

// zint
zint_symbol *__wrap_ZBarcode_Create(void)
{
    // Whichever barcode call comes first opens zint. ZBarcode_Delete resolves from the same
    // handle, so a symbol is freed by the library that created it.
    return ZEMBIRA_DEFERRED(barcode, ZBarcode_Create)();
}
void __wrap_ZBarcode_Delete(zint_symbol *a)
{
    ZEMBIRA_DEFERRED(barcode, ZBarcode_Delete)(a);
}
int __wrap_ZBarcode_Encode_and_Buffer_Vector(zint_symbol *a, const unsigned char *b, int c, int d)
{
    // The buffer is passed with its length, so the data does not have to end in a zero byte for
    // this call.
    return ZEMBIRA_DEFERRED(barcode, ZBarcode_Encode_and_Buffer_Vector)(a, b, c, d);
}
}

#undef ZEMBIRA_DEFERRED
