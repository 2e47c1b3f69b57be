#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace Mivo::platform {

// A view of contiguous elements, as std::span is in C++20. The installed headers take
// this one so that a game compiles them under C++17 too, and so that a C++17 game and a
// C++20 library name the same type in their calls. It converts from an array, from any
// container with data() and size() (a vector, an array, a std::span), and from a pointer
// and a count.
template <class T>
class Span {
public:
    using element_type = T;
    using value_type = std::remove_cv_t<T>;
    using size_type = std::size_t;
    using iterator = T*;

    constexpr Span() noexcept = default;
    constexpr Span(T* data, std::size_t size) noexcept : m_data(data), m_size(size) {}
    template <std::size_t N>
    constexpr Span(T (&array)[N]) noexcept : m_data(array), m_size(N) {}
    template <class C, class = std::enable_if_t<
                           !std::is_same_v<std::remove_cv_t<std::remove_reference_t<C>>, Span> &&
                           std::is_convertible_v<decltype(std::declval<C&>().data()), T*>>>
    constexpr Span(C&& container) noexcept : m_data(container.data()), m_size(container.size()) {}

    constexpr T* data() const noexcept { return m_data; }
    constexpr std::size_t size() const noexcept { return m_size; }
    constexpr bool empty() const noexcept { return m_size == 0; }
    constexpr T& operator[](std::size_t i) const noexcept { return m_data[i]; }
    constexpr T* begin() const noexcept { return m_data; }
    constexpr T* end() const noexcept { return m_data + m_size; }

private:
    T* m_data = nullptr;
    std::size_t m_size = 0;
};

}  // namespace Mivo::platform
