#pragma once

#include <array>
#include <string_view>

namespace kazerune {

inline constexpr int kServiceCount = 29;

// The services of the service list, in list order: the name the list shows
// and the site's two-digit code.
struct Service {
  std::string_view name;
  std::string_view code;
};

inline constexpr std::array<Service, kServiceCount> ServiceCodes = {{
    {"居宅介護", "11"},
    {"重度訪問介護", "12"},
    {"同行援護", "15"},
    {"行動援護", "13"},
    {"重度障害者等包括支援", "14"},
    {"療養介護", "21"},
    {"生活介護", "22"},
    {"短期入所", "24"},
    {"施設入所支援", "32"},
    {"共同生活援助", "33"},
    {"自立生活援助", "61"},
    {"自立訓練(機能訓練)", "41"},
    {"自立訓練(生活訓練)", "42"},
    {"宿泊型自立訓練", "34"},
    {"就労移行支援", "60"},
    {"就労継続支援Ａ型", "45"},
    {"就労継続支援Ｂ型", "46"},
    {"就労定着支援", "62"},
    {"児童発達支援", "63"},
    {"医療型児童発達支援", "64"},
    {"放課後等デイサービス", "65"},
    {"居宅訪問型児童発達支援", "66"},
    {"保育所等訪問支援", "67"},
    {"福祉型障害児入所施設", "68"},
    {"医療型障害児入所施設", "69"},
    {"地域相談支援(地域移行支援)", "53"},
    {"地域相談支援(地域定着支援)", "54"},
    {"計画相談支援", "52"},
    {"障害児相談支援", "70"},
}};

}  // namespace kazerune
