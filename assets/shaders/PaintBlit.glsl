// The painting library's texture passes. Every pass addresses texels by gl_FragCoord and reads
// them with texelFetch, so a pass drawn over a few tiles computes exactly what the same pass
// drawn over the whole texture computes there.
//
// Position textures (Hidden/PaintPos, then pass 2) hold xyz = the surface point in the target's
// own space and a = 1 where a triangle covers the texel, a = 0.5 where pass 2 extended a
// neighbour into an uncovered texel, a = 0 elsewhere. The normal textures hold the surface normal
// in the target's normal frame, with the same a.
#shader Hidden/PaintBlit
#cull off
#ztest always
#zwrite off

#common
const float c_Covered = 0.75;
const float c_Reached = 0.25;

#vertex
layout(location = 0) in vec3 a_Position;
layout(location = 4) in vec4 a_Color;
// The splats of the batch that may reach this primitive: how many, and their indices in batch
// order, four bits each (the first five in v_ListLow, the rest in v_ListHigh). Tile quads carry
// them in colour (x = low, y = high, z = count, w = 0); the full-screen triangle has no colours
// (they read as 1) and takes every splat.
flat out int v_Count;
flat out int v_ListLow;
flat out int v_ListHigh;
void main()
{
    bool tile = a_Color.w < 0.5;
    v_Count = tile ? int(a_Color.z + 0.5) : 10;
    v_ListLow = tile ? int(a_Color.x + 0.5) : 0x43210;
    v_ListHigh = tile ? int(a_Color.y + 0.5) : 0x98765;
    gl_Position = vec4(a_Position.xy, 0.0, 1.0);
}

// Pass 0: the splat batch. Starts from the texel of _LastSplatTex; each splat whose volume holds
// the texel's surface point (_SplatMatrix maps the target's space into the volume's, _SplatNormal
// is in the normal frame) blends its channel mask in with the strength of its atlas cell there,
// so the new channel takes over and the others give way. A zero mask erases. Splats run in batch
// order, and one that cannot reach a texel leaves it exactly as it was, so leaving it out of a
// tile's list changes nothing there.
//
// The volume is a square slab about the splat's centre, local y along the normal it is painted
// with: a unit square across, a quarter of that above and below. A splat reaches a texel by how
// squarely the texel's surface (its normal from _WorldNormalTex) faces the splat's normal
// (_SplatNormal, unit length) and by how close to the splat's plane it lies; where it reaches
// less, the splat's image is drawn smaller about its centre. So surfaces turned away from the
// splat take a shrunken splash with the image's own ragged edge, fading to nothing at right
// angles, rather than the image smeared through the volume's depth into straight bands.
//
// The loops run as many times as the primitive lists splats: a software rasteriser leaves a loop
// as soon as no pixel of its block goes on, while it runs both sides of an if.
#pass 0
#fragment
uniform sampler2D _MainTex;
uniform sampler2D _WorldPosTex;
uniform sampler2D _WorldNormalTex;
uniform sampler2D _LastSplatTex;
uniform mat4 _SplatMatrix[10];
uniform vec4 _SplatScaleBias[10];
uniform vec4 _SplatChannelMask[10];
uniform vec4 _SplatNormal[10];
uniform int _TotalSplats;
flat in int v_Count;
flat in int v_ListLow;
flat in int v_ListHigh;
out vec4 o_Color;
// Half the slab's depth (as the tile tests take it); the reach falls linearly from full at
// c_DepthFull from the splat's plane to nothing at the slab's faces.
const float c_HalfDepth = 0.25;
const float c_DepthFull = 0.08;
// The cosines of the angles between surface and splat normal at which the reach ends (about 76
// degrees) and is full (about 46 degrees), linearly between.
const float c_FacingNone = 0.25;
const float c_FacingFull = 0.7;
// Below this reach the shrunken image is too small to show.
const float c_MinReach = 0.02;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    vec4 paint = texelFetch(_LastSplatTex, texel, 0);
    int count = min(v_Count, _TotalSplats);
    // Tiles the batch only copies (count 0) skip the world position too.
    for (int once = 0; once < min(count, 1); ++once)
    {
        vec4 world = texelFetch(_WorldPosTex, texel, 0);
        // An 8-bit normal is unit to within a percent: no need to normalise it.
        vec3 surfaceNormal = texelFetch(_WorldNormalTex, texel, 0).xyz * 2.0 - 1.0;
        // Texels baked without a normal take splats from every direction.
        bool hasNormal = dot(surfaceNormal, surfaceNormal) > 0.25;
        int reach = world.a > c_Reached ? count : 0;
        for (int k = 0; k < reach; ++k)
        {
            int i = (k < 5 ? v_ListLow >> (4 * k) : v_ListHigh >> (4 * (k - 5))) & 15;
            vec3 local = (_SplatMatrix[i] * vec4(world.xyz, 1.0)).xyz;
            if (all(lessThanEqual(abs(local), vec3(0.5, c_HalfDepth, 0.5))))
            {
                float facing = hasNormal ? dot(_SplatNormal[i].xyz, surfaceNormal) : 1.0;
                float strength = clamp((facing - c_FacingNone) / (c_FacingFull - c_FacingNone), 0.0, 1.0) *
                                 clamp((c_HalfDepth - abs(local.y)) / (c_HalfDepth - c_DepthFull), 0.0, 1.0);
                vec2 at = local.xz / max(strength, c_MinReach);
                if (strength > c_MinReach && all(lessThanEqual(abs(at), vec2(0.5))))
                {
                    vec4 cell = _SplatScaleBias[i];
                    vec4 splat = textureLod(_MainTex, cell.zw + (at + 0.5) * cell.xy, 0.0);
                    // Strength in every component (the built-in atlas), white on transparency,
                    // or grey on black: each gives its shape.
                    float image = min(splat.a, max(splat.r, max(splat.g, splat.b)));
                    paint = mix(paint, _SplatChannelMask[i], image);
                }
            }
        }
    }
    o_Color = paint;
}

// Pass 2: extends covered texels one texel into their uncovered neighbours (covered neighbours
// first, then extended ones, in a fixed order), so splats reach the seams between charts.
#pass 2
#fragment
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
out vec4 o_Color;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    vec4 here = texelFetch(_MainTex, texel, 0);
    if (here.a > c_Reached)
    {
        o_Color = here;
        return;
    }
    ivec2 size = ivec2(_MainTex_TexelSize.zw);
    const ivec2 c_Neighbours[8] = ivec2[8](ivec2(1, 0), ivec2(-1, 0), ivec2(0, 1), ivec2(0, -1), ivec2(1, 1),
                                           ivec2(-1, 1), ivec2(1, -1), ivec2(-1, -1));
    vec4 best = vec4(0.0);
    for (int i = 0; i < 8; ++i)
    {
        ivec2 at = texel + c_Neighbours[i];
        if (any(lessThan(at, ivec2(0))) || any(greaterThanEqual(at, size)))
            continue;
        vec4 neighbour = texelFetch(_MainTex, at, 0);
        if (neighbour.a > c_Covered)
        {
            best = neighbour;
            break;
        }
        if (neighbour.a > c_Reached && best.a == 0.0)
            best = neighbour;
    }
    o_Color = best.a > c_Reached ? vec4(best.xyz, 0.5) : vec4(0.0);
}

// Pass 4: world-position texture to the surface mask: alpha 1 exactly at covered texels.
#pass 4
#fragment
uniform sampler2D _MainTex;
out vec4 o_Color;
void main()
{
    float covered = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0).a > c_Covered ? 1.0 : 0.0;
    o_Color = vec4(covered, covered, covered, covered);
}

// Pass 6: bounds, in the target's space, of the reachable texels of each _TileSize square tile. The target
// is twice as wide as the tile grid: the minimum corners on the left half, the maximum corners
// on the right; a = 1 where the tile has any reachable texel.
#pass 6
#fragment
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform int _TileSize;
out vec4 o_Color;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    int tiles = int(_MainTex_TexelSize.z) / _TileSize;
    bool maxHalf = texel.x >= tiles;
    ivec2 origin = ivec2(maxHalf ? texel.x - tiles : texel.x, texel.y) * _TileSize;
    vec3 lo = vec3(3.0e38);
    vec3 hi = vec3(-3.0e38);
    bool reached = false;
    for (int y = 0; y < _TileSize; ++y)
    {
        for (int x = 0; x < _TileSize; ++x)
        {
            vec4 world = texelFetch(_MainTex, origin + ivec2(x, y), 0);
            if (world.a > c_Reached)
            {
                lo = min(lo, world.xyz);
                hi = max(hi, world.xyz);
                reached = true;
            }
        }
    }
    o_Color = reached ? vec4(maxHalf ? hi : lo, 1.0) : vec4(0.0);
}
