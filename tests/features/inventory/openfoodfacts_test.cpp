/*
 * Runs the product lookup client against a local fake HTTP server and checks three things: what it
 * returns for each answer body and status, which request it sends, and that a blank code or an
 * unreachable server gives no product. Each case builds a fresh LookupWorld, so routes and
 * recorded requests never carry over.
 */
#include <gtest/gtest.h>

#include "envvarguard.h"
#include "fakehttpserver.h"
#include "features/inventory/data/openfoodfactsapi.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Members start in declaration order. The server starts first, then the lookup URL variable is set
// to its base address with "//" appended, and only then is the api built, so the variable is
// already set when the api is created. Reordering the fields would set the variable after the api
// exists.
struct LookupWorld
{
    FakeHttpServer server;
    bool started = server.start();
    EnvVarGuard base{"ZEMBIRA_PRODUCT_LOOKUP_URL", server.baseUrl().toString().toUtf8() + "//"};
    OpenFoodFactsApi api;
};

// Every expected product carries the same barcode the tests ask for, trimmed, so only the
// descriptive fields vary between cases.
OffProduct product(QString name, std::optional<QString> brands = {}, std::optional<QString> quantity = {},
                   std::optional<QString> image = {})
{
    return OffProduct{u"8901234567890"_s, std::move(name), std::move(brands), std::move(quantity), std::move(image)};
}
} // namespace

TEST(OpenFoodFacts, ReadsTheProductFromTheAnswer)
{
    struct Case
    {
        const char *what;
        QByteArray body;
        int status;
        std::optional<OffProduct> expected;
    };
    // With no product_name, brands "Acme" and a numeric quantity 500 join into the name "Acme
    // 500". A status sent as the text "1", a null or list product, a non-JSON body or a 500 status
    // all give none, even when a usable name is present.
    const std::vector<Case> cases{
        {"full product", R"({"status":1,"product":{"product_name":" Oat Biscuits ","brands":"Acme",
           "quantity":"200 g","image_front_url":"http://x/front.jpg","image_url":"http://x/other.jpg"}})",
         200, product(u"Oat Biscuits"_s, u"Acme"_s, u"200 g"_s, u"http://x/front.jpg"_s)},
        {"blank name takes the English one",
         R"({"status":1,"product":{"product_name":"  ","product_name_en":"Tea","image_url":"http://x/i.jpg"}})", 200,
         product(u"Tea"_s, {}, {}, u"http://x/i.jpg"_s)},
        {"brands and numeric quantity", R"({"status":1,"product":{"brands":"Acme","quantity":500}})", 200,
         product(u"Acme 500"_s, u"Acme"_s, u"500"_s)},
        {"brands alone", R"({"status":1,"product":{"brands":"Acme"}})", 200, product(u"Acme"_s, u"Acme"_s)},
        {"no name at all", R"({"status":1,"product":{"quantity":"1 l"}})", 200, std::nullopt},
        {"unknown product", R"({"status":0,"status_verbose":"product not found"})", 200, std::nullopt},
        {"status as text", R"({"status":"1","product":{"product_name":"X"}})", 200, std::nullopt},
        {"product null", R"({"status":1,"product":null})", 200, std::nullopt},
        {"product a list", R"({"status":1,"product":[1]})", 200, std::nullopt},
        {"not JSON", "<html>busy</html>", 200, std::nullopt},
        {"server error", R"({"status":1,"product":{"product_name":"X"}})", 500, std::nullopt},
    };
    for (const Case &c : cases) {
        LookupWorld w;
        w.server.route("GET", u"/api/v2/product/*"_s, FakeHttpResponse::json(c.body, c.status));
        const auto got = await(w.api.fetchByBarcode(u" 8901234567890 "_s));
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(OpenFoodFacts, RequestsTheTrimmedCodeWithTheUserAgent)
{
    LookupWorld w;
    w.server.route("GET", u"/api/v2/product/*"_s,
                   FakeHttpResponse::json(R"({"status":1,"product":{"product_name":"Cola"}})"));
    // Only the outer blanks go: the inner space stays in both the returned barcode and the request
    // path.
    const auto got = await(w.api.fetchByBarcode(u"  12 34 "_s));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->barcode, u"12 34"_s);
    ASSERT_EQ(w.server.requests().size(), 1u);
    const FakeHttpRequest &r = w.server.requests().front();
    EXPECT_EQ(r.path, u"/api/v2/product/12 34.json"_s);
    EXPECT_TRUE(r.header("User-Agent").startsWith("Zembira/1.0 ("));
    EXPECT_TRUE(r.header("User-Agent").contains(ZEMBIRA_WEBSITE_URL));

    // An empty code asks nothing.
    EXPECT_FALSE(await(w.api.fetchByBarcode(u"   "_s)).has_value());
    EXPECT_EQ(w.server.requests().size(), 1u);
}

TEST(OpenFoodFacts, AServiceThatIsDownGivesNone)
{
    LookupWorld w;
    w.server.stop();
    EXPECT_FALSE(await(w.api.fetchByBarcode(u"123"_s)).has_value());
}
