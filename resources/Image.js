// The demo host's helper for the web screen's long press: the address of the picture under a
// point of the page (in the view's points), or "" when there is none.
function imageSourceFromPoint(x, y) {
    var element = document.elementFromPoint(x, y);
    while (element && element !== document.documentElement) {
        if (element.tagName === 'IMG')
            return element.currentSrc || element.src || '';
        var background = window.getComputedStyle(element).backgroundImage;
        var match = background && background.match(/^url\(["']?(.*?)["']?\)$/);
        if (match)
            return new URL(match[1], document.baseURI).href;
        element = element.parentElement;
    }
    return '';
}
